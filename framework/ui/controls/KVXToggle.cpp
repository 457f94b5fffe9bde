/*
 * Implements a choice control whose states sit in given rectangles, converted to offsets from the
 * descriptor's bounds. Each frame, a highlight box eases towards the current state's rectangle and
 * is published to the painter and the focus ring. Clicks select the state under the pointer or
 * advance to the next one, Return advances, and arrows step or move to the neighbouring state in
 * their direction. Keyboard gestures open on the key press and close on keyUp. The painter draws
 * either a two-state switch (display style 7) or per-state drawings read from a shared drawing
 * document, with an outline around the highlight.
 */
#include "framework/ui/controls/KVXToggle.h"

#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/controls/KVXControlDrawing.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/parameters/QNTParameterSteps.h"

#include "framework/ui/canvas/geometry/SkRRect.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// Index of the animation slot that eases the highlight.
constexpr size_t valueSlot = 0;
constexpr int keyboardSource = KVXAudioParameter::keyboardSource;

// A press within this time of the click that gave the focus only focuses; later ones advance.
constexpr int64 focusClickGuardMs = 50;

bool isArrow (int code)
{
    return code == KeyPress::upKey || code == KeyPress::downKey || code == KeyPress::leftKey ||
           code == KeyPress::rightKey;
}

KVXControl::EntrySettings toggleEntry() { return {2, false, true, false, true}; }

// For example, a rectangle at (110, 40) with bounds at (100, 30) becomes a box at (10, 10).
std::vector<KVXToggle::Box> toControlCoordinates (unsigned index, const std::vector<Rectangle<float>>& rectangles)
{
    const auto& bounds = QNTControlTable::descriptor (index).bounds;
    std::vector<KVXToggle::Box> boxes;

    for (const auto& r : rectangles)
        boxes.push_back ({r.getX() - bounds.x, r.getY() - bounds.y, r.getWidth(), r.getHeight()});

    return boxes;
}

// The left and top edges are inclusive and the right and bottom edges exclusive, so a zero-sized
// box holds nothing.
bool holds (const KVXToggle::Box& b, Point<float> p)
{
    return b.x <= p.x && p.x < b.x + b.w && b.y <= p.y && p.y < b.y + b.h;
}

// The size is clamped at zero: a width of 10 inset by 4.25 becomes 1.5, and a width of 8 becomes
// 0.
KVXToggle::Box inset (KVXToggle::Box b, float amount)
{
    return {b.x + amount, b.y + amount, std::max (b.w - 2 * amount, 0.0f), std::max (b.h - 2 * amount, 0.0f)};
}

// Replaces the alpha byte; only the low 8 bits of `alpha` are used.
uint32_t withAlpha (uint32_t argb, unsigned alpha) { return (uint32_t (alpha & 0xffu) << 24) | (argb & 0xffffffu); }
} // namespace

KVXToggle::KVXToggle (KVXAudioParameter* p, unsigned i, const std::vector<Rectangle<float>>& stateRectangles)
    : KVXControl (p, i, toggleEntry(), TapSettings::forParameter (i)),
      clockMs ([] { return Time::currentTimeMillis(); }),
      drawingMode (getDescriptor().controlStyle == 7 && getDescriptor().displayStyle != 7),
      states (toControlCoordinates (i, stateRectangles))
{
    // Outside drawing mode, the focus ring is dashed 2 on and 2 off with an inset of 2.
    if (!drawingMode)
    {
        focusRingData->dashOn.store (2.0f);
        focusRingData->dashOff.store (2.0f);
        focusRingData->inset.store (2.0f);
    }

    toggleDrawer = std::make_shared<ControlPainter> (*this, QNTControlTable::descriptor (i),
                                                     QNTControlTable::settings (i), getNormalisedValue());

    // The drawings are built once here from the writer's language and theme; later the painter
    // rebuilds them whenever text changes.
    if (drawingMode)
        toggleDrawer->buildStateDrawings (toggleDrawer->mover.writerData.language,
                                          toggleDrawer->mover.writerData.theme);

    toggleDrawer->animations[valueSlot].setDuration (75.0f);
    replacePainter (toggleDrawer);

    if (getSettings().noInitialAnimation)
        toggleDrawer->animations[valueSlot].requestStop();

    updateMouseCursor();
    refreshParameterState();
    valueChanged();
    updateAnimations (true);
}

KVXToggle::~KVXToggle() = default;

// Truncation makes the state index: a real value of 2.9 gives state 2.
int KVXToggle::currentState() const { return static_cast<int> (std::trunc (realValue())); }

void KVXToggle::advance()
{
    const auto& d = getDescriptor();
    const auto v = realValue();
    const auto step = parameterStepFraction (index, 1, v);
    // For example, with minimum 0, maximum 2 and a step of 1, value 2 becomes 3, which passes the
    // maximum and wraps to 0.
    auto w = v + float (step.numerator) / float (step.denominator);

    if (w > d.maximum)
        w = d.minimum;

    setRealValue (false, w);
}

void KVXToggle::selectStateAt (Point<float> point)
{
    // State i takes the real value i. Where boxes overlap the first box found wins, and a point
    // outside every box changes nothing. The parameter is set and listeners are notified directly,
    // without setRealValue.
    for (size_t i = 0; i < states.size(); ++i)
        if (holds (states[i], point))
        {
            const auto normalised = normaliseParameter (index, float (i));
            parameter->setValue (normalised);
            parameter->sendValueChangedMessageToListeners (normalised);
            return;
        }
}

//==============================================================================
bool KVXToggle::keyDown (const KeyEvent& event)
{
    if (event.key.getKeyCode() != KeyPress::returnKey)
        return KVXControl::keyDown (event);

    // The gesture opened here is closed by keyUp.
    parameter->beginGesture (keyboardSource);
    advance();
    return true;
}

bool KVXToggle::keyUp (const KeyEvent& event)
{
    const auto code = event.key.getKeyCode();

    // Returning false leaves other keys to be handled elsewhere.
    if (code != KeyPress::returnKey && !isArrow (code))
        return false;

    // Return opened its gesture on key-down; an arrow only when it stepped.
    if (parameter->getGestureCount (keyboardSource) > 0)
        parameter->endGesture (keyboardSource);

    return true;
}

void KVXToggle::beginKeyGesture (const KeyEvent& event)
{
    // A held key repeats without opening more gestures, so the single endGesture in keyUp closes
    // it.
    if (!event.repeat)
        parameter->beginGesture (keyboardSource);
}

void KVXToggle::arrowKey (const KeyEvent& event)
{
    const auto code = event.key.getKeyCode();
    const auto mods = event.key.getModifiers();
    const auto& d = getDescriptor();
    const auto downwards = code == KeyPress::downKey || code == KeyPress::leftKey;

    if (d.controlStyle == 8)
    {
        beginKeyGesture (event);

        if (downwards)
            stepDown (mods);
        else
            stepUp (mods);

        return;
    }

    // With exactly two states, any arrow flips the value.
    if (d.stepCount == 2.0f)
    {
        beginKeyGesture (event);
        advance();
        return;
    }

    // Spatial navigation: go to the neighbouring state that lies in the arrow's direction.
    const auto s = currentState();
    // At the minimum or maximum the neighbour is the current state itself, whose offset of 0 never
    // counts as lying in the arrow's direction. states.at throws std::out_of_range when a state
    // has no box.
    const auto p = float (s) == d.minimum ? s : s - 1;
    const auto n = float (s) == d.maximum ? s : s + 1;
    const auto& rs = states.at (size_t (s));
    const auto& rp = states.at (size_t (p));
    const auto& rn = states.at (size_t (n));
    const auto vertical = code == KeyPress::upKey || code == KeyPress::downKey;
    const auto centre = [vertical] (const Box& b) { return vertical ? b.y + b.h * 0.5f : b.x + b.w * 0.5f; };
    const auto direction = (code == KeyPress::downKey || code == KeyPress::rightKey) ? 1.0f : -1.0f;
    // A neighbour lies in the arrow's direction when its centre on that axis is more than one
    // point beyond the current state's centre.
    const auto along = [&] (const Box& b) { return (centre (b) - centre (rs)) * direction > 1.0f; };

    beginKeyGesture (event);
    const auto previousAlong = along (rp), nextAlong = along (rn);

    // For example, in a left-to-right row with current state 1, Right finds only the next state
    // beyond, so it steps up. Up finds neither neighbour beyond, so it falls back to stepping up,
    // while Down and Left step down.
    if (previousAlong != nextAlong)
    {
        if (previousAlong)
            stepDown (mods);
        else
            stepUp (mods);
    }
    else if (downwards)
    {
        stepDown (mods);
    }
    else
    {
        stepUp (mods);
    }
}

void KVXToggle::prepareFrame()
{
    // With no boxes nothing is eased, and the focus ring is not updated.
    if (states.empty())
        return;

    const auto s = std::clamp (currentState(), 0, int (states.size()) - 1);
    auto target = states[size_t (s)];

    // A display-style-7 highlight is shrunk by 2.25 points on each side.
    if (getDescriptor().displayStyle == 7)
        target = inset (target, 2.25f);

    const auto& slot = toggleDrawer->animations[valueSlot];
    highlight = {slot.ease (highlight.x, target.x), slot.ease (highlight.y, target.y),
                 slot.ease (highlight.w, target.w), slot.ease (highlight.h, target.h)};
    toggleDrawer->highlight.store (highlight);

    auto ring = highlight;

    // A style-8 ring is grown by one point on each side, the same as the painter's outline.
    if (getDescriptor().controlStyle == 8)
        ring = {ring.x - 1, ring.y - 1, std::max (ring.w + 2, 0.0f), std::max (ring.h + 2, 0.0f)};

    const auto kind = focusRingData->kind.load();
    focusRingData->x.store (ring.x);
    // For ring kinds other than 0 and 2, the ring is raised by one point.
    focusRingData->y.store (kind != 0 && kind != 2 ? ring.y - 1 : ring.y);
    focusRingData->width.store (ring.w);
    focusRingData->height.store (ring.h);
    focusRingData->cornerRadius.store (getDescriptor().cornerRadius);
    const auto colour = toggleDrawer->controlColour (toggleDrawer->mover.writerData.theme);

    // Red, green and blue come from bits 16–23, 8–15 and 0–7, and the alpha is always 1.
    for (size_t channel = 0; channel < 3; ++channel)
        focusRingData->colour[channel].store (float ((colour >> (16 - 8 * channel)) & 0xff) / 255.0f);

    focusRingData->colour[3].store (1.0f);
    focusRingData->visible.store (true);
}

//==============================================================================
void KVXToggle::mouseMove (const MouseEvent& event)
{
    const auto& tips = getDescriptor().longChoiceNames;

    // The tooltip changes only over a state that has a long name; elsewhere the last tooltip
    // stays.
    for (size_t i = 0; i < states.size() && i < tips.size(); ++i)
        if (holds (states[i], event.position))
        {
            setTooltip (fromLatin1Text (tips[i]));
            break;
        }

    KVXControl::mouseMove (event);
}

void KVXToggle::mouseDown (const MouseEvent& event)
{
    // The value is taken before handleMouseDown, so pressValue holds the value from before that
    // call.
    const auto value = getNormalisedValue();

    if (handleMouseDown (event))
        return;

    pressValue = value;

    if (handleModifierClick (event.mods))
        return;

    const auto s = currentState();

    // A press on the current state's box changes nothing yet; mouseUp decides whether a two-state
    // toggle flips.
    if (s >= 0 && size_t (s) < states.size() && holds (states[size_t (s)], event.position))
        return;

    // Display style 7 advances on any other press, while other styles pick the box under the
    // pointer.
    if (getDescriptor().displayStyle == 7)
        advance();
    else
        selectStateAt (event.position);
}

void KVXToggle::mouseDrag (const MouseEvent& event)
{
    // Only a real drag during a press sweeps through states, selecting whichever box is under the
    // pointer.
    if (!pressed || !event.mouseWasDraggedSinceMouseDown())
        return;

    updateDragOrigin (event.mods, true, event.position);
    selectStateAt (event.position);
}

void KVXToggle::mouseUp (const MouseEvent& event)
{
    // The parameter, not the pushed value, tells whether the press changed anything: the editor
    // may not have pushed the press's own change yet, and the press must not count twice.
    if (pressed && getDescriptor().stepCount == 2.0f && !moved && !event.mouseWasDraggedSinceMouseDown() &&
        pressValue.isValid() && pressValue.get() == parameter->getValue() &&
        lastMousePress - focusByClickMs > focusClickGuardMs &&
        std::any_of (states.begin(), states.end(), [&event] (const Box& b) { return holds (b, event.position); }))
        advance();

    // Cleared so that the next release cannot compare against this press.
    pressValue = QNTChecked<float>();
    KVXControl::mouseUp (event);
}

void KVXToggle::resized() { updateAnimations (true); }

void KVXToggle::focusGained (FocusChangeType cause)
{
    // Only focus given by a mouse click is timed; mouseUp compares lastMousePress with this time
    // to ignore the focusing click.
    if (cause == focusChangedByMouseClick)
        focusByClickMs = clockMs();

    KVXControl::focusGained (cause);
}

//==============================================================================
KVXToggle::ControlPainter::ControlPainter (KVXToggle& toggle, const QNTParameterDescriptor& d,
                                           const QNTControlSettings& s, float normalised)
    : Painter (toggle, 7, d, s, normalised), drawingMode (toggle.drawingMode), states (toggle.states),
      document (KVDrawingJSON::sharedInstance())
{
}

void KVXToggle::ControlPainter::buildStateDrawings (int language, int theme)
{
    stateDrawings.clear();

    // When state 0 has an empty label, no drawings are kept, and only the highlight outline is
    // drawn.
    if (document->readChoiceLabel (index, 0, language, theme).elements.empty())
        return;

    // Every drawing gets the accent colour's alpha byte as its opacity; for example, an alpha of
    // 0x80 gives about 0.5.
    const auto alpha = float (parameterAccentColour (descriptor, theme, false) >> 24) / 255.0f;

    for (unsigned i = 0; float (i) < descriptor.stepCount; ++i)
    {
        auto drawing = document->readChoiceLabel (index, i, language, theme);
        drawing.opacity = alpha;
        stateDrawings.push_back (std::move (drawing));
    }
}

void KVXToggle::ControlPainter::drawControl (sk::SkCanvas* canvas, const Data& data)
{
    // exchange clears the flag as it reads it, so each text change causes one rebuild on the
    // drawing thread, using the frame's language and theme.
    if (drawingMode && textChanged.exchange (false))
        buildStateDrawings (data.language, data.theme);

    const auto h = highlight.load();
    const auto colour = controlColour (data.theme);
    const auto r = descriptor.cornerRadius;

    if (descriptor.displayStyle == 7)
    {
        // This branch needs at least two state boxes, since at throws otherwise. The bar is one
        // point wide at the centre of the second box.
        const auto r0 = inset (states.at (0), 4.25f);
        const auto r1 = inset (states.at (1), 4.25f);
        const auto bar = sk::SkRect::MakeXYWH (r1.x + (r1.w - 1) / 2, r1.y + 0.25f, 1, r1.h - 0.5f);
        sk::SkPaint fill;
        fill.setAntiAlias (true);
        sk::SkPaint ring;
        ring.setAntiAlias (true);
        ring.setStroke (true);
        ring.setStrokeWidth (0.75f);

        // At value 1 the knob takes the control colour, the first box gets a half-transparent ring
        // and the bar is near-white. Otherwise the knob and bar take the colour at a fifth of its
        // saturation, with brightness 0.25 on theme 1 and 0.8 otherwise, and a cleared ring is cut
        // around the first box.
        if (displayedRealValue (index, data) == 1.0f)
        {
            fill.setColor (colour);
            canvas->drawCircle (h.x + h.w / 2, h.y + h.h / 2, h.w / 2, fill);
            ring.setColor (withAlpha (colour, 0x80));
            canvas->drawCircle (r0.x + r0.w / 2, r0.y + r0.h / 2, r0.w / 2, ring);
            fill.setColor (0xd9ffffff);
            canvas->drawRect (bar, fill);
        }
        else
        {
            auto knob = Colour (colour);
            knob = knob.withSaturation (std::min (knob.getSaturation() * 0.2f, 1.0f))
                       .withBrightness (data.theme == 1 ? 0.25f : 0.8f);
            fill.setColor (knob.getARGB());
            canvas->drawCircle (h.x + h.w / 2, h.y + h.h / 2, h.w / 2, fill);
            canvas->drawRect (bar, fill);
            ring.setBlendMode (sk::SkBlendMode::kClear);
            canvas->drawCircle (r0.x + r0.w / 2, r0.y + r0.h / 2, r0.w / 2, ring);
        }

        return;
    }

    for (size_t i = 0; i < stateDrawings.size() && i < states.size(); ++i)
    {
        const auto bounds = drawingBounds (stateDrawings[i]);
        const auto& s = states[i];
        // Boxes are rounded to whole points before centring. For example, a box at x 10.4 and 40
        // wide with a drawing 20 wide translates to 20.
        const auto x = std::round (s.x), y = std::round (s.y), w = std::round (s.w), hh = std::round (s.h);
        const auto saved = canvas->save();
        canvas->translate (x + (w - bounds.width()) / 2, y + (hh - bounds.height()) / 2);
        stateDrawings[i].draw (canvas);
        canvas->restoreToCount (saved);
    }

    auto outline = sk::SkRect::MakeXYWH (h.x, h.y, h.w, h.h);

    // A style-8 outline is grown by one point on each side, the same as the focus ring in
    // prepareFrame.
    if (descriptor.controlStyle == 8)
        outline = sk::SkRect::MakeXYWH (h.x - 1, h.y - 1, std::max (h.w + 2, 0.0f), std::max (h.h + 2, 0.0f));

    sk::SkPaint stroke;
    stroke.setAntiAlias (true);
    stroke.setStroke (true);
    stroke.setStrokeWidth (2.0f);
    stroke.setColor (withAlpha (colour, 0xbf));
    canvas->drawRRect (sk::SkRRect::MakeRectXY (outline, r, r), stroke);
}
} // namespace juce
