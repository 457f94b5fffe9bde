/*
 * Implements a control for a choice parameter. The control turns presses, keys and menu picks into
 * stepped or chosen parameter values inside gestures, and ControlPainter draws the box, the arrows
 * and the current choice on the drawing thread. The constructor derives the hover rectangle, the
 * step zones, the focus ring and the menu anchor from the descriptor, then installs the painter
 * with its three animation slots. Value changes refresh the tooltip and rebuild an open menu. Each
 * shown menu gets a rising number, so menuClosed can tell a close by the user from a dismissal the
 * control caused itself.
 */
#include "framework/ui/controls/KVXIndexedControl.h"

#include "framework/processor/parameters/KVXParameterFormatting.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/controls/KVXControlDrawing.h"
#include "framework/ui/controls/KVXDrawableCustomComponent.h"
#include "framework/ui/text/fonts/KVXFont.h"
#include "framework/ui/text/lines/KVXShapedText.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "framework/ui/canvas/geometry/SkRRect.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// Indices into the painter's animations: the value easing, the pulse started by each step and
// trigger release, and the arrow highlight easing; the constructor sets their durations.
constexpr size_t valueSlot = 0, pulseSlot = 2, arrowSlot = 4;
constexpr int mouseSource = KVXAudioParameter::mouseSource;
constexpr int keyboardSource = KVXAudioParameter::keyboardSource;

// A menu closed this soon after a press was closed by the second click of a double-click.
constexpr int64 doubleClickMs = 499;

// A trigger held at least this long pulses again when it is let go.
constexpr int64 longHoldMs = 250;

constexpr float pi = 3.14159265358979f;
constexpr uint32_t outlineColour = 0xff111111;
// Alignment argument given to KVXFont for the arrow glyphs and the fallback label.
constexpr int centred = 1;

// Used by keyUp to report arrow releases as handled when no keyboard gesture is open.
bool isArrow (int code)
{
    return code == KeyPress::upKey || code == KeyPress::downKey || code == KeyPress::leftKey ||
           code == KeyPress::rightKey;
}

// Control styles 3 and 13 have step arrows beside the box; every arrow branch in this file goes
// through this test.
bool hasArrows (int controlType) { return controlType == 3 || controlType == 13; }

// The first field is 0 for a momentary (alwaysBright == 1) parameter and 2 otherwise; the other
// flags are the same for every indexed control.
KVXControl::EntrySettings indexedEntry (unsigned index)
{
    return {QNTControlTable::descriptor (index).alwaysBright == 1 ? 0 : 2, true, false, true, true};
}

Rectangle<float> valueRectangleOf (const QNTParameterDescriptor& d)
{
    return {d.bodyOffset.x, d.bodyOffset.y, d.bodySize.width, d.bodySize.height};
}

// Rounds to the nearest integer and reports whether excludedIntegers marks that choice; negative
// values or values past the list's end count as not excluded, so 2.6 rounds to 3 and is excluded
// only if a fourth entry exists and is set.
bool isExcluded (const QNTParameterDescriptor& d, float value)
{
    const auto n = static_cast<long> (std::lround (value)); // half away from zero
    return n >= 0 && static_cast<size_t> (n) < d.excludedIntegers.size() && d.excludedIntegers[size_t (n)];
}

// Alpha is a 0–1 fraction, rounded and clamped to a byte, so 0.5 gives 128 and out-of-range values
// saturate; the colour's own alpha is dropped.
uint32_t withAlpha (uint32_t argb, float alpha)
{
    const auto a = static_cast<uint32_t> (std::clamp (std::lround (alpha * 255.0f), 0L, 255L));
    return (a << 24) | (argb & 0xffffffu);
}

/** Each colour component scaled by a factor, opaque. */
uint32_t darkened (uint32_t argb, float factor)
{
    // Each 8-bit channel is multiplied and rounded in place, so a channel of 255 with factor 0.5
    // becomes 128; the source alpha is discarded.
    const auto scaled = [argb, factor] (int shift)
    { return uint32_t (std::lround (float ((argb >> shift) & 0xffu) * factor)) << shift; };
    return 0xff000000u | scaled (16) | scaled (8) | scaled (0);
}

/** Every colour of a drawing replaced by one flat colour (a gradient gives way to it). */
KVDrawingList recoloured (KVDrawingList drawing, uint32_t colour)
{
    for (auto& element : drawing.elements)
    {
        // Only elements that had a fill (a non-zero colour or a gradient shader) get the flat
        // colour, so unfilled outlines stay unfilled; the shader is cleared in every case so the
        // flat colour shows.
        if (element.fillColour != 0 || element.shader != nullptr)
            element.fillColour = colour;

        element.shader = nullptr;

        if (element.stroke.isValid())
        {
            // auto makes a copy, so the recoloured stroke has to be assigned back; the shadow
            // below works the same way.
            auto stroke = element.stroke.get();
            stroke.colour = colour;
            element.stroke = stroke;
        }

        if (element.shadow.isValid())
        {
            auto shadow = element.shadow.get();
            shadow.colour = colour;
            element.shadow = shadow;
        }
    }

    return drawing;
}

/** The callback of a shown menu; does nothing once the control is gone. */
void menuCallback (int result, KVXIndexedControl* control, int menu)
{
    if (control != nullptr)
        control->menuClosed (menu, result);
}
} // namespace

KVXIndexedControl::KVXIndexedControl (KVXAudioParameter* p, unsigned i)
    : KVXControl (p, i, indexedEntry (i), TapSettings::forParameter (i)),
      clockMs ([] { return Time::currentTimeMillis(); }), hoverRectangle (valueRectangleOf (getDescriptor()))
{
    const auto& d = getDescriptor();
    const auto v = hoverRectangle;
    // Style 13 reserves a wider step zone (22 points) inside the box than the other styles (12).
    const auto margin = d.controlStyle == 13 ? 22.0f : 12.0f;
    const auto height = d.bounds.height;
    // Both zones span the full control height. With the box at x 30, width 100 and margin 12,
    // previousZone covers x 0–42 and nextZone starts at 118 and is 42 wide.
    previousZone = {0.0f, 0.0f, v.getX() + margin, height};
    nextZone = {v.getRight() - margin, 0.0f, v.getX() + margin, height};

    // Inset 0 for display style 5, 1 for style 0 with unit code 2, and 2 when the box leaves under
    // 10 points of the control's height; otherwise the inset is left as it was.
    if (d.displayStyle == 5)
        focusRingData->inset.store (0.0f);
    else if (d.displayStyle == 0 && d.unitCode == 2)
        focusRingData->inset.store (1.0f);
    else if (height - v.getHeight() < 10.0f)
        focusRingData->inset.store (2.0f);

    const auto kind = focusRingData->kind.load();
    focusRingData->x.store (v.getX());
    // Ring kinds 1 and 3 sit one point higher than the box; the other ring values copy the box.
    focusRingData->y.store (kind == 1 || kind == 3 ? v.getY() - 1.0f : v.getY());
    focusRingData->width.store (v.getWidth());
    focusRingData->height.store (v.getHeight());
    focusRingData->cornerRadius.store (d.cornerRadius);
    focusRingData->visible.store (true);

    // The anchor is the box widened 6 points above and below, so the menu opens clear of the box;
    // negative sizes are clamped.
    popupAnchor.setBounds (int (v.getX()), int (v.getY() - 6.0f), int (std::max (v.getWidth(), 0.0f)),
                           int (std::max (v.getHeight(), -12.0f) + 12.0f));
    // Only a place to open the menu from: presses, hovering and tooltips belong to the control.
    popupAnchor.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (popupAnchor);

    // The painter has to exist before the colour read below and the closing calls, all of which go
    // through indexedDrawer.
    indexedDrawer = std::make_shared<ControlPainter> (*this, QNTControlTable::descriptor (i),
                                                      QNTControlTable::settings (i), getNormalisedValue());
    indexedDrawer->animations[valueSlot].setDuration (250.0f);
    indexedDrawer->animations[pulseSlot].setDuration (125.0f);
    indexedDrawer->animations[arrowSlot].setDuration (250.0f);
    replacePainter (indexedDrawer);

    const auto colour = indexedDrawer->controlColour (indexedDrawer->mover.writerData.theme);

    // Channel 0 takes bits 16–23, channel 1 bits 8–15 and channel 2 bits 0–7, each scaled to 0–1:
    // 0xff3366cc gives 0.2, 0.4 and 0.8, and alpha is opaque.
    for (size_t channel = 0; channel < 3; ++channel)
        focusRingData->colour[channel].store (float ((colour >> (16 - 8 * channel)) & 0xff) / 255.0f);

    focusRingData->colour[3].store (1.0f);

    // JUCE's forComponent hands menuCallback this control only while it still exists; the menu
    // number travels with the callback.
    showMenu = [this] (PopupMenu menu, PopupMenu::Options options, int number)
    { menu.showMenuAsync (options, ModalCallbackFunction::forComponent (menuCallback, this, number)); };
    dismissMenus = [] { PopupMenu::dismissAllActiveMenus(); };

    // With noInitialAnimation the value easing is stopped, so the first value appears at once.
    if (getSettings().noInitialAnimation)
        indexedDrawer->animations[valueSlot].requestStop();

    // These run last so the cursor, parameter state, tooltip and first frame reflect the starting
    // value; valueChanged reopens no menu since none is open yet.
    updateMouseCursor();
    refreshParameterState();
    valueChanged();
    updateAnimations (true);
}

KVXIndexedControl::~KVXIndexedControl() = default;

bool KVXIndexedControl::isMomentary() const noexcept { return getDescriptor().alwaysBright == 1; }

// Truncates toward zero: 2.9 is choice 2 and -0.5 is choice 0.
int KVXIndexedControl::currentChoice() const { return static_cast<int> (std::trunc (realValue())); }

//==============================================================================
PopupMenu KVXIndexedControl::buildMenu()
{
    const auto& d = getDescriptor();
    const auto current = currentChoice();
    const auto& data = indexedDrawer->mover.writerData;
    auto document = KVDrawingJSON::sharedInstance();
    PopupMenu menu;

    // Lists every integer from 0 up to the maximum, so a maximum of 3.5 lists 0 to 3; excluded
    // values are left out, while values the parameter rejects stay listed but disabled.
    for (int v = 0; float (v) <= d.maximum; ++v)
    {
        if (isExcluded (d, float (v)))
            continue;

        const auto enabled = parameter->isValidValue (float (v));
        const auto ticked = v == current;
        const auto drawing = document->readChoiceLabel (index, unsigned (v), data.language, data.theme);

        // With no drawing for the choice, or with popupDrawings off, the item falls back to the
        // formatted text label.
        if (!drawing.elements.empty() && getSettings().popupDrawings)
        {
            // The drawing is flattened to the look-and-feel text colour so it reads like a text
            // item.
            const auto flat = recoloured (drawing, scaffold->findColour (KVXLookAndFeel::textColour));
            PopupMenu::Item item;
            // Ids are value + 1 because JUCE uses 0 for a menu closed without a choice; menuClosed
            // subtracts the 1 again.
            item.itemID = v + 1;
            item.isEnabled = enabled;
            item.isTicked = ticked;
            item.customComponent = new KVXDrawableCustomComponent (flat, flat, menuItemHeight);
            menu.addItem (std::move (item));
        }
        else
        {
            menu.addItem (v + 1, formatParameterValue (index, true, data.language, true, float (v)).text, enabled,
                          ticked);
        }
    }

    return menu;
}

void KVXIndexedControl::openMenu()
{
    // Read before building, so the initially selected item (id current + 1) matches the tick.
    const auto current = currentChoice();
    auto menu = buildMenu();
    const auto area = popupAnchor.getScreenBounds();

    // The menu being replaced calls back later with nothing chosen; its number marks it as ours.
    dismissMenus();
    // menuOpen and menuSignal are set here; menuClosed clears them only when the last outstanding
    // callback runs.
    menuOpen = true;
    menuSignal.emit (true);

    const auto options = PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea (area)
                             .withItemThatMustBeVisible (0)
                             .withMinimumWidth (int (hoverRectangle.getWidth()))
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (menuItemHeight)
                             .withInitiallySelectedItem (current + 1);
    // The dismissed menu calls back later with an older number, so menuClosed ignores its result;
    // openMenus counts every callback still due, dismissed menus included.
    const auto number = ++shownMenu;
    ++openMenus;
    needsFrame.store (true);
    showMenu (std::move (menu), options, number);
}

void KVXIndexedControl::menuClosed (int menu, int result)
{
    // Only a menu the user closed may act: one this control dismissed to reopen it after a value
    // change also calls back with nothing chosen, often within a double-click's time of the press.
    if (menu == shownMenu)
    {
        if (result == 0)
        {
            // A close within doubleClickMs of the last press came from a double-click and resets
            // to the default when double-click key entry is off: a press at 1000 ms and a close at
            // 1400 ms gives 400 ≤ 499, so the value resets.
            if (clockMs() - lastMousePress <= doubleClickMs && doubleClickKeyEntry == 0)
                setInGesture (mouseSource, defaultNormalised());
        }
        else
        {
            // The chosen value is set inside one mouse gesture so the host records a single
            // change; id 3 sets choice 2.
            const KVXAudioParameter::ScopedGesture gesture (*parameter, mouseSource);
            setRealValue (false, float (result - 1));
        }
    }

    // The flag and signal change only at the last outstanding callback, and the count never goes
    // below zero.
    if (openMenus <= 1)
    {
        openMenus = 0;
        menuOpen = false;
        menuSignal.emit (false);
    }
    else
    {
        --openMenus;
    }

    needsFrame.store (true);
}

//==============================================================================
bool KVXIndexedControl::keyDown (const KeyEvent& event)
{
    const auto format = entrySettings.entryFormat;

    // Only a bare Return, with nothing typed and entry format 0 or 2, is handled here; every other
    // key goes to the base control.
    if (event.key.getKeyCode() != KeyPress::returnKey || getTypedText().isNotEmpty() || (format != 0 && format != 2))
        return KVXControl::keyDown (event);

    const auto& d = getDescriptor();

    // A two-step control without arrows toggles on Return inside a keyboard gesture that keyUp
    // ends; otherwise Return opens the menu unless one is still waiting for its callback.
    if (!hasArrows (d.controlStyle) && d.stepCount == 2.0f)
    {
        parameter->beginGesture (keyboardSource);
        stepUp ({});
    }
    else if (openMenus == 0)
    {
        openMenu();
    }

    return true;
}

bool KVXIndexedControl::keyUp (const KeyEvent& event)
{
    // Without an open keyboard gesture the release is not this control's, though arrow keys are
    // still reported handled.
    if (parameter->getGestureCount (keyboardSource) <= 0)
        return isArrow (event.key.getKeyCode());

    // Shift keeps a trigger held; otherwise it falls back to its minimum before the gesture ends,
    // so the rise and the fall share one gesture.
    if (isMomentary() && !event.key.getModifiers().isShiftDown())
        setRealValue (false, getDescriptor().minimum);

    parameter->endGesture (keyboardSource);

    // A hold longer than longHoldMs pulses again on release; a 300 ms hold does, a 200 ms one does
    // not.
    if (event.eventTime - event.pressTime > longHoldMs)
        indexedDrawer->animations[pulseSlot].start();

    return true;
}

float KVXIndexedControl::stepUp (ModifierKeys modifiers)
{
    const auto value = KVXControl::stepUp (modifiers);
    // Every step pulses the box, whether it comes from the mouse, an arrow key or Return.
    indexedDrawer->animations[pulseSlot].start();
    return value;
}

float KVXIndexedControl::stepDown (ModifierKeys modifiers)
{
    const auto value = KVXControl::stepDown (modifiers);
    indexedDrawer->animations[pulseSlot].start();
    return value;
}

void KVXIndexedControl::valueChanged()
{
    updateTooltip();

    // An open menu is rebuilt and reopened so its tick follows a value changed elsewhere; openMenu
    // dismisses the old menu first.
    if (openMenus > 0)
        openMenu();
}

void KVXIndexedControl::arrowKey (const KeyEvent& event)
{
    // Only the first press of a held arrow begins a keyboard gesture; auto-repeats step inside it,
    // and keyUp ends it.
    if (!event.repeat)
        parameter->beginGesture (keyboardSource);

    // The list runs downwards: Up goes to the previous choice.
    const auto code = event.key.getKeyCode();

    if (code == KeyPress::upKey || code == KeyPress::leftKey)
        stepDown (event.key.getModifiers());
    else
        stepUp (event.key.getModifiers());
}

//==============================================================================
void KVXIndexedControl::updateTooltip()
{
    const auto& labels = getDescriptor().longChoiceNames;
    const auto i = currentChoice();

    // Hovering the box shows the current choice's long name; elsewhere, or when that name is
    // missing, the parameter name shows.
    if (hoveringValue && i >= 0 && size_t (i) < labels.size())
        setTooltip (fromLatin1Text (labels[size_t (i)]));
    else
        setTooltip (fromLatin1Text (getDescriptor().name));
}

void KVXIndexedControl::setHoveredArrow (int arrow)
{
    // exchange returns the previous arrow, so the highlight animation restarts only on a real
    // change.
    if (indexedDrawer->hoveredArrow.exchange (arrow) != arrow)
    {
        indexedDrawer->animations[arrowSlot].start();
        needsFrame.store (true);
    }
}

void KVXIndexedControl::mouseMove (const MouseEvent& event)
{
    if (hasArrows (getDescriptor().controlStyle))
        setHoveredArrow (nextZone.contains (event.position) ? 2 : previousZone.contains (event.position) ? 1 : 0);

    const auto hovering = hoverRectangle.contains (event.position);

    // The tooltip is refreshed only when the pointer crosses the box edge, not on every move.
    if (hovering != hoveringValue)
    {
        hoveringValue = hovering;
        updateTooltip();
    }

    KVXControl::mouseMove (event);
}

void KVXIndexedControl::mouseExit (const MouseEvent& event)
{
    if (hoveringValue)
    {
        hoveringValue = false;
        updateTooltip();
    }

    setHoveredArrow (0);
    KVXControl::mouseExit (event);
}

void KVXIndexedControl::beginMouseGesture()
{
    parameter->beginGesture (mouseSource);
    // Records that this press opened the gesture, so mouseUp ends only a gesture it began.
    mouseGestureOpen = true;
}

void KVXIndexedControl::mouseDown (const MouseEvent& event)
{
    // Presses the base control consumes, and modifier clicks, take no step and are not forwarded.
    if (handleMouseDown (event) || handleModifierClick (event.mods))
        return;

    // Mouse buttons are stripped, so only keyboard modifiers reach stepUp and stepDown.
    const auto mods = event.mods.withoutMouseButtons();
    const auto& d = getDescriptor();
    const auto p = event.position;

    if (hasArrows (d.controlStyle))
    {
        // A press in the next zone steps up, one in the previous zone steps down, and one
        // elsewhere opens the menu without a gesture.
        if (nextZone.contains (p))
        {
            beginMouseGesture();
            stepUp (mods);
        }
        else if (previousZone.contains (p))
        {
            beginMouseGesture();
            stepDown (mods);
        }
        else
        {
            setHoveredArrow (0);
            openMenu();
        }
    }
    else if (d.controlStyle == 2 && d.displayStyle == 0)
    {
        beginMouseGesture();
        stepUp (mods);
    }
    else if (d.controlStyle == 2)
    {
        // Inside the rounded box a press steps up; outside it the press is compared with the box's
        // middle in whole points: with the box at x 30 and width 100 the middle is 80, and a press
        // at 80.5 steps down because int(80.5) is 80.
        Path shape;
        shape.addRoundedRectangle (hoverRectangle, d.cornerRadius);
        beginMouseGesture();

        if (shape.contains (p))
            stepUp (mods);
        else if (int (hoverRectangle.getX() + hoverRectangle.getWidth() * 0.5f) < int (p.x))
            stepUp (mods);
        else
            stepDown (mods);
    }
    else
    {
        beginMouseGesture();

        if (int (hoverRectangle.getX() + hoverRectangle.getWidth() * 0.5f) < int (p.x))
            stepUp (mods);
        else
            stepDown (mods);
    }

    const auto& forwarding = getSettings().parentForwarding;
    const auto current = ModifierKeys::getCurrentModifiers();

    // With any non-zero forwarding entry, a non-momentary control also passes Shift or Command
    // presses to its parent after stepping; these modifiers are read from the system, not the
    // event.
    if (std::any_of (forwarding.begin(), forwarding.end(), [] (int32_t f) { return f != 0; }) && !isMomentary() &&
        (current.isShiftDown() || current.isCommandDown()))
        if (auto* parent = getParentComponent())
            parent->mouseDown (event.getEventRelativeTo (parent));
}

void KVXIndexedControl::mouseUp (const MouseEvent& event)
{
    // A release with no press registered by this control does nothing.
    if (!pressed)
        return;

    if (isMomentary() && !event.mods.isShiftDown())
    {
        if (event.eventTime.toMilliseconds() - lastMousePress > longHoldMs)
            indexedDrawer->animations[pulseSlot].start();

        // The trigger falls back inside the press's gesture, so the host sees one gesture.
        if (mouseGestureOpen)
            setRealValue (false, getDescriptor().minimum);
        else
            setInGesture (mouseSource, normaliseParameter (index, getDescriptor().minimum));
    }

    if (mouseGestureOpen)
    {
        mouseGestureOpen = false;
        parameter->endGesture (mouseSource);
    }

    KVXControl::mouseUp (event);
}

//==============================================================================
KVXIndexedControl::ControlPainter::ControlPainter (KVXIndexedControl& control, const QNTParameterDescriptor& d,
                                                   const QNTControlSettings& s, float normalised)
    : Painter (control, 7, d, s, normalised),
      valueRectangle (sk::SkRect::MakeXYWH (d.bodyOffset.x, d.bodyOffset.y, d.bodySize.width, d.bodySize.height)),
      document (KVDrawingJSON::sharedInstance())
{
    // Creating both entries here keeps the map from inserting on the drawing thread, where
    // drawArrows uses them by reference.
    arrowHighlight[1] = 0.0f;
    arrowHighlight[2] = 0.0f;
}

void KVXIndexedControl::ControlPainter::drawArrows (sk::SkCanvas* canvas, uint32_t colour)
{
    const auto& r = valueRectangle;
    const auto type13 = descriptor.controlStyle == 13;
    // Entry 0 is unused. Style 13 puts the arrows 4 points inside the box's left edge and 8 inside
    // its right edge; style 3 puts them 10 points left of the box and 6 right of it.
    const float left[3] = {0.0f, type13 ? r.x() + 4 : r.x() - 10, type13 ? r.right() - 8 : r.right() + 6};
    const char* glyphs[3] = {"", "\xee\xa0\x8c", "\xee\xa0\x8d"}; // U+E80C, U+E80D
    const auto& slot = animations.at (arrowSlot);

    for (int a = 1; a <= 2; ++a)
    {
        const auto target = hoveredArrow.load() == a ? 1.0f : 0.0f;
        auto& h = arrowHighlight[a];
        // While the arrow animation runs, the highlight closes on its target by the decay factor
        // each frame: target 1, h 0.2 and decay 0.5 give 0.6. Once the animation stops or reaches
        // 1, h snaps to the target.
        h = slot.isRunning() && slot.getValue() != 1.0f ? target + slot.getDecayFactor() * (h - target) : target;

        const auto box = sk::SkRect::MakeXYWH (left[a], r.y(), 4.0f, r.height());
        // A fully highlighted arrow is drawn 1.5 times larger about its own centre at full alpha,
        // an idle one at normal size at 25% alpha.
        const auto scale = 1.0f + 0.5f * h;
        const auto saved = canvas->save();
        canvas->translate (box.centerX(), box.centerY());
        canvas->scale (scale, scale);
        canvas->translate (-box.centerX(), -box.centerY());
        drawTextInRect (canvas, glyphs[a],
                        KVXFont (3, withAlpha (colour, 0.75f * h + 0.25f), centred, outlineColour, 0, 18), 0, box);
        canvas->restoreToCount (saved);
    }
}

void KVXIndexedControl::ControlPainter::drawBox (sk::SkCanvas* canvas, uint32_t colour, float f, float q)
{
    const auto& r = valueRectangle;
    // The box grows 3 points per unit of pulse on each side, so a full pulse adds 6 to width and
    // height; sizes are clamped at zero.
    const auto box =
        sk::SkRRect::MakeRectXY (sk::SkRect::MakeXYWH (r.x() - 3 * f, r.y() - 3 * f, std::max (r.width() + 6 * f, 0.0f),
                                                       std::max (r.height() + 6 * f, 0.0f)),
                                 descriptor.cornerRadius, descriptor.cornerRadius);
    const auto type = descriptor.controlStyle;
    const auto momentary = descriptor.alwaysBright == 1;

    const auto fill = [&] (float alpha, uint32_t c)
    {
        sk::SkPaint paint;
        paint.setAntiAlias (true);
        paint.setColor (withAlpha (c, alpha));
        canvas->drawRRect (box, paint);
    };
    const auto stroke = [&] (float alpha)
    {
        sk::SkPaint paint;
        paint.setAntiAlias (true);
        paint.setStroke (true);
        paint.setStrokeWidth (1.0f);
        paint.setColor (withAlpha (colour, alpha));
        canvas->drawRRect (box, paint);
    };

    // q is the 0–1 amount of "on" and f the pulse; display styles not listed draw no box.
    switch (descriptor.displayStyle)
    {
        case 1:
            if (momentary)
            {
                // 128/255 expresses byte alpha 128 as a fraction, since withAlpha multiplies by
                // 255 again.
                stroke (128.0f / 255.0f);
                fill (0.3f * q, colour);
            }
            else if (type == 1)
            {
                fill (q, colour);

                // A switch that is fully off gets a faint outline so the empty box stays visible.
                if (q == 0.0f)
                    stroke (38.0f / 255.0f);
            }
            else
            {
                stroke (128.0f / 255.0f);
            }
            break;

        case 2:
            if (type == 1)
            {
                stroke (0.5f * (1.0f - q));
                fill (q, colour);
                fill (q, colour);
            }
            else
            {
                fill (1.0f, colour);
            }
            break;

        case 3:
        {
            fill (1.0f, colour);
            sk::SkPaint shade;
            shade.setAntiAlias (true);
            shade.setStroke (true);
            shade.setStrokeWidth (1.0f);
            shade.setColor (0x2b000000);
            // A blurred half-point outline in translucent black gives the filled box a soft edge.
            shade.setMaskFilter (
                sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, sk::SkBlurMask::ConvertRadiusToSigma (0.5f)));
            canvas->drawRRect (box, shade);
            break;
        }

        case 4:
            if (type == 1 && q != 0.0f)
                fill (q, colour);
            break;

        case 8:
            // Style 8 switches stay opaque and darken the colour while on instead of fading.
            if (type == 1)
                fill (1.0f, q != 0.0f ? darkened (colour, 0.71428573f) : colour);
            break;

        case 11:
            if (momentary)
            {
                stroke (64.0f / 255.0f);
                fill (0.3f * q, colour);
            }
            break;

        default:
            break;
    }
}

void KVXIndexedControl::ControlPainter::drawControl (sk::SkCanvas* canvas, const Data& data)
{
    // The displayed value, which may be mid-animation, is truncated to a choice; the drawing is
    // re-read only when textChanged was set, and a negative choice reads choice 0.
    const auto i = static_cast<int> (std::trunc (displayedRealValue (index, data)));

    if (textChanged.exchange (false))
        choiceDrawing = document->readChoiceLabel (index, unsigned (std::max (i, 0)), data.language, data.theme);

    const auto colour = controlColour (data.theme);

    if (hasArrows (descriptor.controlStyle))
        drawArrows (canvas, colour);

    const auto& pulse = animations.at (pulseSlot);
    const auto e = pulse.isRunning() ? pulse.getValue() : 1.0f;
    // e is the pulse's progress, or 1 when idle; f = sin(pi·e) rises to 1 at mid-pulse and falls
    // back, so e = 0.5 gives f = 1, and f is 0 when idle.
    const auto f = pulse.isRunning() ? std::sin (pi * e) : 0.0f;
    // A trigger's q follows the pulse: sqrt(e) while on and sqrt(1−e) while off, so e = 0.25 gives
    // 0.5 while on, and idle gives 1 on, 0 off. Other parameters show 1 for any non-zero choice.
    const auto q = descriptor.alwaysBright == 1 ? std::sqrt (i != 0 ? e : 1.0f - e) : (i != 0 ? 1.0f : 0.0f);
    drawBox (canvas, colour, f, q);

    const auto& r = valueRectangle;

    if (choiceDrawing.elements.empty())
    {
        // With no drawing the short choice name is drawn centred; an out-of-range choice draws
        // only the box.
        if (i >= 0 && size_t (i) < descriptor.choiceNames.size())
            drawTextInRect (canvas, descriptor.choiceNames[size_t (i)],
                            KVXFont (0, colour, centred, outlineColour, 0, 14), 0, r);
        return;
    }

    const auto bounds = drawingBounds (choiceDrawing);
    const auto g = 1.0f + 0.15f * f;
    // The drawing swells up to 15% with the pulse; the (1−g) term shifts it so that, for a drawing
    // whose bounds start at the origin, its centre stays at the box centre at any scale, and g = 1
    // is plain centring.
    const auto tx = ((r.width() - bounds.width()) * 0.5f + r.x()) * g + (r.width() * 0.5f + r.x()) * (1 - g);
    const auto ty = ((r.height() - bounds.height()) * 0.5f + r.y()) * g + (r.height() * 0.5f + r.y()) * (1 - g);
    const auto saved = canvas->save();
    canvas->translate (tx, ty);
    canvas->scale (g, g);
    // Disabling fades the drawing to 75% opacity at most; the save and restore keep the
    // translation and scale from reaching later drawing.
    choiceDrawing.opacity = 1.0f - 0.25f * data.disabledAmount;
    choiceDrawing.draw (canvas);
    canvas->restoreToCount (saved);
}
} // namespace juce
