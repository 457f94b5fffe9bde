/*
 * Pairs a low and a high KVXSlider as children, split at the low descriptor's middle line, and
 * edits them as one range. Presses on the pair reach both sliders through mouse listeners. Arrow
 * keys and key-ups go to both sliders. Within the pair, focus goes from the low slider to the high
 * one. Each tick, updateAnimations ticks both sliders; when anything changed, it rebuilds a Data
 * record (handle centres, band edges, colour), places the focus ring on the band and publishes the
 * record through the mover. The Painter reads the last published record on the drawing side to
 * draw the low slider's artwork, the band and connectors to both handles.
 */
#include "framework/ui/controls/KVXRangeControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// The band between the two handle lanes, as sliders of variants 1 and 2 leave it free.
constexpr float rangeInset = 11.0f;

// True for the four arrow keys only.
bool isArrow (int code)
{
    return code == KeyPress::upKey || code == KeyPress::downKey || code == KeyPress::leftKey ||
           code == KeyPress::rightKey;
}

// A negative trackLength becomes a handle length of 0.
unsigned handleLengthOf (unsigned index)
{
    return unsigned (std::max (QNTControlTable::descriptor (index).trackLength, 0));
}

// Packs a Colour as ARGB for SkPaint::setColor and the Data record.
uint32_t argbOf (const Colour& c) { return c.getARGB(); }
} // namespace

// Both sliders must exist before the key listener, the signals and the painter, which all use
// them. The focus ring carries the low index as its element id.
KVXRangeControl::KVXRangeControl (KVXAudioParameter* lowParameter, unsigned lowIndex, KVXAudioParameter* highParameter,
                                  unsigned highIndex)
{
    focusRingData->elementId.store (int32_t (lowIndex));
    low = std::make_shared<KVXSlider> (lowParameter, lowIndex, 1, handleLengthOf (lowIndex));
    high = std::make_shared<KVXSlider> (highParameter, highIndex, 2, handleLengthOf (highIndex));

    addKeyListener (this);
    // The pair blocks key repeat exactly as the low slider does.
    blockRepeat = low->blockRepeat;
    focusRingData->inset.store (2.5f);

    addAndMakeVisible (*low);
    addAndMakeVisible (*high);
    // Handle moves and enablement changes from either slider mark the pair dirty or recheck
    // clicks; this is passed as the tracker.
    low->handleMovedSignal.connect (&KVXRangeControl::markDirty, this);
    high->handleMovedSignal.connect (&KVXRangeControl::markDirty, this);
    low->enablementSignal.connect (&KVXRangeControl::updateClickability, this);
    high->enablementSignal.connect (&KVXRangeControl::updateClickability, this);
    // Called once here, so the starting click state reflects both sliders.
    updateClickability();

    // Presses on the band reach both sliders, which take them as relative drags: both handles move.
    addMouseListener (low.get(), false);
    addMouseListener (high.get(), false);
    setWantsKeyboardFocus (true);

    // Wraps the low slider's painter, loaded from its scaffold, to reuse its artwork. The default
    // record is published before updateAnimations(true) publishes the real one.
    painter = std::make_shared<Painter> (std::static_pointer_cast<KVXControl::Painter> (low->scaffold->painter.load()));
    painter->mover.publish();
    setPainter (painter);
    updateAnimations (true);
}

// Listeners are removed while both sliders still exist.
KVXRangeControl::~KVXRangeControl()
{
    removeMouseListener (high.get());
    removeMouseListener (low.get());
    removeKeyListener (this);
}

// Vertical middle of the low body: offset y 10 and height 30 give 25.
float KVXRangeControl::middleLine() const noexcept
{
    const auto& d = low->getDescriptor();
    return d.bodyOffset.y + d.bodySize.height / 2;
}

void KVXRangeControl::markDirty() { dirty.store (true); }

// If either slider is disabled, neither the pair nor its children take clicks.
void KVXRangeControl::updateClickability()
{
    const auto both = low->isEnabled() && high->isEnabled();
    setInterceptsMouseClicks (both, both);
}

// Focus goes to the enclosing editor only if it wants focus and is enabled. Otherwise whatever
// holds focus gives it away.
void KVXRangeControl::giveFocusToEditor()
{
    if (auto* editor = findParentComponentOfClass<AudioProcessorEditor>();
        editor != nullptr && editor->getWantsKeyboardFocus() && editor->isEnabled())
        editor->grabKeyboardFocus();
    else if (auto* focused = getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}

//==============================================================================
void KVXRangeControl::mouseDown (const MouseEvent& event)
{
    // Command is Control on Linux, so only the right button asks for the editor's menu.
    if (event.mods.isPopupMenu())
    {
        // Popup-menu clicks go to the parent in its own coordinates and do not count as a press.
        if (auto* parent = getParentComponent())
            parent->mouseDown (event.getEventRelativeTo (parent));

        return;
    }

    // exchange marks dirty only on the change from not pressed to pressed, not on repeated downs.
    if (!pressed.exchange (true))
        dirty.store (true);
}

void KVXRangeControl::mouseUp (const MouseEvent&)
{
    if (pressed.exchange (false))
        dirty.store (true);
}

// While the pair itself holds focus, traversal moves between its sliders; otherwise the parent's
// traverser is used, or the default one when there is no parent.
std::unique_ptr<ComponentTraverser> KVXRangeControl::createKeyboardFocusTraverser()
{
    if (hasKeyboardFocus (false))
        return std::make_unique<KVXKeyboardFocusTraverser> (low.get(), high.get());

    if (auto* parent = getParentComponent())
        return parent->createKeyboardFocusTraverser();

    return Component::createKeyboardFocusTraverser();
}

// Focus set directly on the pair passes on to the editor; focus arriving by other causes stays.
void KVXRangeControl::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedDirectly)
        giveFocusToEditor();
}

void KVXRangeControl::focusLost (FocusChangeType)
{
    // Keys held when focus leaves are released, and the pair redraws.
    releaseAllKeys();
    dirty.store (true);
}

// Low gets the part above the middle line and high the rest, each height clamped at 0: height 50
// and c = 25.6 give low 25 high and high starting at 25 with int(24.4) = 24.
void KVXRangeControl::resized()
{
    const auto c = middleLine();
    low->setBounds (0, 0, getWidth(), std::max (0, int (c)));
    high->setBounds (0, int (c), getWidth(), std::max (0, int (float (getHeight()) - c)));
}

//==============================================================================
bool KVXRangeControl::keyDown (const KeyEvent& event)
{
    // Escape hands focus to the editor. Arrows step both sliders. Tab moves forward unless Shift
    // alone is held, and a backtick moves backward. Any other key returns false.
    const auto code = event.key.getKeyCode();

    if (code == KeyPress::escapeKey)
    {
        giveFocusToEditor();
        return true;
    }

    if (isArrow (code))
    {
        low->arrowKey (event);
        high->arrowKey (event);
        return true;
    }

    if (code == KeyPress::tabKey)
    {
        moveKeyboardFocusToSibling (event.key.getModifiers().withoutMouseButtons() != ModifierKeys::shiftModifier);
        return true;
    }

    if (event.key.getTextCharacter() == '`')
    {
        moveKeyboardFocusToSibling (false);
        return true;
    }

    return false;
}

bool KVXRangeControl::keyUp (const KeyEvent& event)
{
    // Both calls are made before combining, so the short-circuit of || cannot skip the high
    // slider.
    const auto lowUsed = low->keyUp (event);
    const auto highUsed = high->keyUp (event);
    return lowUsed || highUsed;
}

//==============================================================================
bool KVXRangeControl::updateAnimations (bool force)
{
    // Holding keyboard focus forces a refresh on every tick.
    const auto f = force || hasKeyboardFocus (false);
    // exchange clears the flag, so each mark causes one republish.
    const auto d = dirty.exchange (false);
    // Both sliders are ticked every time, before their results are combined.
    const auto lowChanged = low->updateAnimations (f);
    const auto highChanged = high->updateAnimations (f);
    const auto changed = f || lowChanged || highChanged || d;
    const auto& lowData = low->getPainter().mover.writerData;

    if (changed)
    {
        const auto pLow = low->handleCentre();
        const auto pHigh = high->handleCentre();
        // The band is 11 high and centred on the middle line: middle 25 gives top 19.5 and bottom
        // 30.5.
        const auto m = middleLine() - rangeInset / 2;
        auto& data = painter->mover.writerData;
        data.lowCentre = pLow;
        data.highCentre = pHigh;
        data.left = pLow.x;
        data.top = m;
        data.right = pHigh.x;
        data.bottom = m + rangeInset;
        data.colour = low->getPainter().controlColour (lowData.theme);

        auto& ring = *focusRingData;

        // The ring covers the band only while the high handle lies right of the low one; otherwise
        // it is hidden.
        if (pHigh.x > pLow.x)
        {
            const auto kind = ring.kind.load();
            ring.x.store (pLow.x);
            // Ring kinds other than 0 and 2 start 1 point higher.
            ring.y.store (kind != 0 && kind != 2 ? m - 1.0f : m);
            ring.width.store (pHigh.x - pLow.x);
            ring.height.store (rangeInset);
            ring.cornerRadius.store (0.0f);

            // Channel 0 takes bits 16..23, channel 1 takes bits 8..15 and channel 2 takes bits
            // 0..7, each scaled to 0..1; alpha is set to 1.
            for (size_t channel = 0; channel < 3; ++channel)
                ring.colour[channel].store (float ((data.colour >> (16 - 8 * channel)) & 0xff) / 255.0f);

            ring.colour[3].store (1.0f);
            ring.visible.store (true);
        }
        else
        {
            ring.visible.store (false);
        }

        // A record is published only when something changed, so the painter keeps drawing the last
        // one.
        painter->mover.publish();
    }

    // The sliders of a range draw no fade of their own: the pair fades as a whole.
    setAlpha (1.0f - 0.6f * lowData.disabledAmount);

    // The scaffold is marked for a redraw only on change.
    if (changed)
        scaffold->dirty.store (true);

    return changed;
}

//==============================================================================
KVXRangeControl::Painter::Painter (std::shared_ptr<KVXControl::Painter> lowControlPainter)
    : lowPainter (std::move (lowControlPainter))
{
}

// Draws nothing until a record is available.
void KVXRangeControl::Painter::paint (sk::SkCanvas* canvas)
{
    const auto* data = mover.read();

    if (data == nullptr)
        return;

    if (lowPainter != nullptr)
    {
        const KVXControl::Painter::Data artwork; // language 12, theme 2, hover markers on
        // Label drawings are refreshed from a default Data on every paint, before the background
        // and label are drawn.
        lowPainter->updateLabelDrawings (&artwork);
        lowPainter->getBackgroundDrawing().draw (canvas);
        lowPainter->getLabelDrawing().draw (canvas);
    }

    const auto a = Colour (data->colour);
    const auto band = sk::SkRect::MakeLTRB (data->left, data->top, data->right, data->bottom);

    sk::SkPaint fill;
    fill.setAntiAlias (true);
    // Band fill: the colour overlaid with half-opaque white, at alpha 0x40.
    fill.setColor (argbOf (a.overlaidWith (Colours::white.withAlpha (0.5f)).withAlpha (uint8 (0x40))));
    canvas->drawRect (band, fill);

    sk::SkPaint edge;
    edge.setAntiAlias (true);
    edge.setStroke (true);
    // Stroke width 0 draws Skia hairlines for the top and bottom edges.
    edge.setStrokeWidth (0.0f);
    edge.setColor (argbOf (a.overlaidWith (Colours::white.withAlpha (0.25f)).withAlpha (uint8 (0x59))));
    canvas->drawLine (band.left(), band.top(), band.right(), band.top(), edge);
    canvas->drawLine (band.left(), band.bottom(), band.right(), band.bottom(), edge);

    sk::SkPaint connector;
    connector.setAntiAlias (true);
    connector.setStroke (true);
    connector.setStrokeWidth (2.0f);
    connector.setColor (argbOf (a.overlaidWith (Colours::grey.withAlpha (0.35f))));
    // Connectors run from the band's bottom-left corner to the low handle and from its top-right
    // corner to the high handle.
    canvas->drawLine (band.left(), band.bottom() + 0.5f, data->lowCentre.x, data->lowCentre.y, connector);
    canvas->drawLine (band.right(), band.top() - 0.5f, data->highCentre.x, data->highCentre.y, connector);
}

//==============================================================================
Component* KVXRangeControl::KVXKeyboardFocusTraverser::ifFocusable (KVXSlider* slider)
{
    // Null when the slider is missing, does not want focus, or is disabled.
    return slider != nullptr && slider->getWantsKeyboardFocus() && slider->isEnabled() ? slider : nullptr;
}

// Default and previous both give the low slider and next gives the high one, whatever the current
// component is.
Component* KVXRangeControl::KVXKeyboardFocusTraverser::getDefaultComponent (Component*) { return ifFocusable (low); }

Component* KVXRangeControl::KVXKeyboardFocusTraverser::getNextComponent (Component*) { return ifFocusable (high); }

Component* KVXRangeControl::KVXKeyboardFocusTraverser::getPreviousComponent (Component*) { return ifFocusable (low); }
} // namespace juce
