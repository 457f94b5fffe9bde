/*
 * Edits one continuous parameter by dragging along the descriptor's axis and draws it as a fill, a
 * level marker and the value text. The constructor sets the drag span from the body size, installs
 * a ControlPainter and places the focus ring on the body rectangle. mouseDown records the start
 * value and the origin. mouseDrag then either steps through whole quantised values when Command
 * alone is held (steppedDrag), or maps the travel from the origin over dragSpan to a normalised
 * value (dragStep), which is quantised and sent to the parameter. Each frame the painter eases
 * shownValue toward the handed-over value and draws by displayStyle 11, 9 or any other.
 */
#include "framework/ui/controls/KVXNumberControl.h"

#include "framework/ui/canvas/geometry/SkRRect.h"
#include "framework/ui/controls/KVXControlDrawing.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/parameters/QNTParameterSteps.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// Index of the painter animation that eases the shown value, shared by the constructor,
// prepareFrame and drawControl.
constexpr size_t valueSlot = 0;

// Every continuous control moves over its whole range in at least this many points of travel.
constexpr float minimumDragSpan = 124.0f;

// entryFormat is 3 only when unitCode is 5 and noteEntry is 1, otherwise 1; key repeat is blocked
// whenever tapFactor is non-zero.
KVXControl::EntrySettings numberEntry (unsigned index)
{
    const auto& d = QNTControlTable::descriptor (index);
    const auto& s = QNTControlTable::settings (index);
    KVXControl::EntrySettings entry;
    entry.entryFormat = d.unitCode == 5 && s.noteEntry == 1 ? 3 : 1;
    entry.gestureOnPress = true;
    entry.blockKeyRepeat = s.tapFactor != 0.0f;
    return entry;
}

// Adds a half with the sign of x, then truncates: 2.5 gives 3, -2.5 gives -3, 1.4 gives trunc(1.9)
// = 1.
float roundHalfAwayFromZero (float x) { return std::trunc (x + std::copysign (0.5f, x)); }

// The body rectangle in component coordinates, used both for the focus ring and for the painter's
// valueRect.
sk::SkRect rectOf (const QNTParameterDescriptor& d)
{
    return sk::SkRect::MakeXYWH (d.bodyOffset.x, d.bodyOffset.y, d.bodySize.width, d.bodySize.height);
}
} // namespace

// dragSpan is the largest of body width, body height and 124: a 60 by 20 body gives 124, a 200 by
// 20 body gives 200.
KVXNumberControl::KVXNumberControl (KVXAudioParameter* p, unsigned i)
    : KVXControl (p, i, numberEntry (i), TapSettings::forParameter (i)),
      dragSpan (std::max ({getDescriptor().bodySize.width, getDescriptor().bodySize.height, minimumDragSpan}))
{
    const auto& d = getDescriptor();
    replacePainter (std::make_shared<ControlPainter> (*this, QNTControlTable::descriptor (i),
                                                      QNTControlTable::settings (i), getNormalisedValue()));

    auto& ring = *focusRingData;
    auto rect = rectOf (d);

    if (d.displayStyle == 9)
        ring.inset.store (2.0f);

    // Style 11 widens the ring by 2 on each side and trims 2 from top and bottom: (10, 10, 40, 20)
    // becomes (8, 12, 44, 16).
    if (d.displayStyle == 11)
        rect = sk::SkRect::MakeXYWH (rect.x() - 2, rect.y() + 2, rect.width() + 4, rect.height() - 4);

    // Moving only fTop also makes the ring 1 point taller, because the rectangle's height is
    // bottom minus top.
    if (ring.kind.load() == 1 || ring.kind.load() == 3)
        rect.fTop -= 1.0f;

    ring.x.store (rect.x());
    ring.y.store (rect.y());
    ring.width.store (rect.width());
    ring.height.store (rect.height());
    ring.cornerRadius.store (d.cornerRadius);
    ring.visible.store (true);

    // With noInitialAnimation set, the value animation is started and at once asked to stop before
    // any frame is drawn.
    if (getSettings().noInitialAnimation)
    {
        getPainter().animations[valueSlot].start();
        getPainter().animations[valueSlot].requestStop();
    }

    // Runs after the painter and ring are in place; updateAnimations is called with force set.
    updateMouseCursor();
    refreshParameterState();
    updateAnimations (true);
}

void KVXNumberControl::mouseDown (const MouseEvent& event)
{
    // Read before the base handles the press, so dragStartValue holds the value from before that
    // handling.
    const auto value = getNormalisedValue();

    if (handleMouseDown (event))
        return;

    dragStartValue = value;

    if (handleModifierClick (event.mods))
        return;

    // The origin is in whole pixels along the descriptor's axis. Later travel is measured from it.
    dragOrigin = getDescriptor().horizontal ? event.x : event.y;
    dragActive = true;
}

void KVXNumberControl::mouseDrag (const MouseEvent& event)
{
    if (updateDragOrigin (event.mods, event.mouseWasDraggedSinceMouseDown(), event.position))
        return;

    // A press that a modifier click used up recorded no origin: the drag has nothing to move.
    if (!dragActive)
        return;

    // Only Command with no other key selects stepped dragging; Command with Shift takes the
    // continuous path.
    if (event.mods.withoutMouseButtons() == ModifierKeys (ModifierKeys::commandModifier))
    {
        steppedDrag (event.getPosition());
        return;
    }

    const auto horizontal = getDescriptor().horizontal;
    // Travel is measured from the fixed origin, not from the last event. dragStep recomputes from
    // dragStartValue each time, so the value follows the pointer's total offset.
    const auto travel = float ((horizontal ? event.x : event.y) - dragOrigin);
    dragStep (stepModeFor (event.mods), dragStartValue,
              horizontal ? Point<float> (travel, 0) : Point<float> (0, travel));
}

// Measures one step's width in pixels from the quantised start value. It rounds the travel into k
// whole steps and applies them. It then moves the origin to the pointer, so each later call counts
// only the travel since the last applied step.
void KVXNumberControl::steppedDrag (Point<int> position)
{
    const auto horizontal = getDescriptor().horizontal;
    const auto distance = (horizontal ? position.x : position.y) - dragOrigin;

    // Travel of one pixel or less is ignored, so the value does not move on jitter.
    if (std::abs (distance) <= 1)
        return;

    const auto start = dragStartValue;
    // w is the start value in parameter units, quantised before any step is added.
    const auto w = quantiseParameterValue (index, denormaliseParameter (index, start));
    const auto up = horizontal ? distance > 0 : distance < 0;
    const auto step = parameterStepIncrement (index, up, w);
    const auto size = float (step.numerator) / float (step.denominator);
    const auto next = normaliseParameter (index, up ? w + size : w - size);

    // Each step takes three times its own width in pixels, and never less than 3 pixels.
    const auto pixelsPerStep = std::abs (dragSpan * (next - start));
    const auto divisor = pixelsPerStep > 1.0f ? 3.0f * pixelsPerStep : 3.0f;
    // Vertical distance is negated so that moving up counts as positive. With dragSpan 124 and a
    // step of 0.01 normalised, pixelsPerStep is 1.24 and divisor 3.72; 10 pixels of travel gives
    // round(2.69) = 3 steps.
    const auto k = roundHalfAwayFromZero (float (horizontal ? distance : -distance) / divisor);

    if (k == 0.0f)
        return;

    const auto kStep = parameterStepIncrement (index, k > 0.0f, w);
    const auto target = w + k * float (kStep.numerator) / float (kStep.denominator);

    // When nothing changes, the origin stays put, so travel keeps adding up until it reaches a
    // whole step.
    if (target == w)
        return;

    // The next step starts from the value that setRealValue returns and from the current pointer
    // position.
    dragStartValue = setRealValue (false, target);
    dragOrigin = horizontal ? position.x : position.y;
}

// Horizontal travel adds x / dragSpan; vertical subtracts y / dragSpan, so moving up raises the
// value. Start 0.5, span 124 and y = -62 give 1.0. NaN becomes 0, other results clamp to 0..1, and
// the quantised value is both set and announced.
float KVXNumberControl::dragStep (int mode, float start, Point<float> delta)
{
    auto v = getDescriptor().horizontal ? start + delta.x / dragSpan : start - delta.y / dragSpan;
    v = std::isnan (v) ? 0.0f : std::clamp (v, 0.0f, 1.0f);

    const auto q = quantiseNormalisedValue (getIndex(), mode, v);
    getParameter().setValue (q);
    getParameter().sendValueChangedMessageToListeners (q);
    return q;
}

// While midiLearnMode is set the parent's cursor shows; otherwise the resize cursor follows the
// drag axis.
void KVXNumberControl::updateMouseCursor()
{
    if (midiLearnMode)
        setMouseCursor (MouseCursor::ParentCursor);
    else
        setMouseCursor (getDescriptor().horizontal ? MouseCursor::LeftRightResizeCursor
                                                   : MouseCursor::UpDownResizeCursor);
}

// The 150 duration is set again on every frame. The value text is rebuilt only when
// takeTextChanged reports a change.
void KVXNumberControl::prepareFrame()
{
    getPainter().animations[valueSlot].setDuration (150.0f);

    if (takeTextChanged())
        buildValueText();
}

//==============================================================================
KVXNumberControl::ControlPainter::ControlPainter (KVXControl& control, const QNTParameterDescriptor& d,
                                                  const QNTControlSettings& s, float normalised)
    : Painter (control, 7, d, s, normalised), valueRect (rectOf (d)), vertical (!d.horizontal), shownValue (normalised)
{
}

void KVXNumberControl::ControlPainter::drawControl (sk::SkCanvas* canvas, const Data& data)
{
    // Clamped to 0..1 and kept in shownValue, so the next frame eases on from what was drawn.
    const auto a = std::clamp (animations.at (valueSlot).ease (shownValue, data.value), 0.0f, 1.0f);
    shownValue = a;

    const auto colour = controlColour (data.theme);
    // Only the first text line is drawn; there is none when data.text is null.
    const auto* line = data.text != nullptr ? &data.text->lines[0] : nullptr;
    const auto x = valueRect.x(), y = valueRect.y(), w = valueRect.width(), h = valueRect.height();

    sk::SkPaint paint;
    paint.setAntiAlias (true);

    // Style 11 draws an unclipped bar 6 high just below the middle, a * w wide (a = 0.5, w = 80
    // gives 40), with the text 12 high above it.
    if (descriptor.displayStyle == 11)
    {
        paint.setColor (colour);
        paint.setAlpha (0xd9);
        canvas->drawRect (sk::SkRect::MakeXYWH (x, y + h / 2 + 4, a * w, 6), paint);

        if (line != nullptr)
            drawTextLine (*line, canvas, sk::SkRect::MakeXYWH (x, y + h / 2 - 16, w, 12), 1.0f);

        return;
    }

    // Every later style draws inside the rounded body clip; each exit restores to saved.
    const auto saved = canvas->save();
    canvas->clipRRect (sk::SkRRect::MakeRectXY (valueRect, descriptor.cornerRadius, descriptor.cornerRadius), true);

    // Style 9 draws the text only, scaled to fit the width minus 2 on each side.
    if (descriptor.displayStyle == 9)
    {
        if (line != nullptr)
            drawTextLine (*line, canvas, sk::SkRect::MakeXYWH (x + 2, y, w - 4, h),
                          fittingTextScale (*line, w - 4, 0.0f));

        canvas->restoreToCount (saved);
        return;
    }

    paint.setColor (colour);
    paint.setAlpha (0x26);
    // Faint fill: vertical rises from the bottom by h * a; horizontal grows from the left by a *
    // w.
    canvas->drawRect (
        vertical ? sk::SkRect::MakeXYWH (x, y + h * (1 - a), w, h) : sk::SkRect::MakeXYWH (x, y, a * w, h), paint);

    // The marker goes round the number: drawn into a layer from which the number's box is
    // cleared, as cutting the box out of the clip would.
    canvas->saveLayer (nullptr, nullptr);
    // The dot is largest at the ends and smallest in the middle: a = 0 or 1 gives 4, a = 0.5 gives
    // 2.
    const auto radius = 2.0f * std::sqrt (std::abs (1.0f - 2.0f * a)) + 2.0f;
    paint.setColor (colour);

    if (vertical)
    {
        const auto top = y + h * (1 - a);
        paint.setAlpha (0xb2);
        // A 1-point line centred on the level, with the dot at its middle.
        canvas->drawRect (sk::SkRect::MakeXYWH (x, top - 0.5f, w, 1), paint);
        canvas->drawCircle (x + w / 2, top, radius, paint);
    }
    else
    {
        const auto right = x + a * w;
        paint.setAlpha (0xcc);
        canvas->drawRect (sk::SkRect::MakeXYWH (right - 0.5f, y, 1, h), paint);
        canvas->drawCircle (right, y + h / 2, radius, paint);
    }

    // The box is cleared only once the line reports ready.
    if (line != nullptr && line->ready.load())
    {
        auto box = textLineBounds (*line, valueRect);
        // The clear box reaches 4 past the text at the sides and 3 (vertical) or 2 (horizontal)
        // above and below, with corner radius 2.
        box.outset (4, vertical ? 3.0f : 2.0f);
        sk::SkPaint clear;
        clear.setAntiAlias (true);
        clear.setBlendMode (sk::SkBlendMode::kClear);
        canvas->drawRRect (sk::SkRRect::MakeRectXY (box, 2, 2), clear);
    }

    // Restoring draws the layer with its cleared box onto the canvas, so the marker stops short of
    // the text while the fill stays under it.
    canvas->restore();

    // The text is drawn after the layer, so the clearing does not remove it.
    if (line != nullptr)
        drawTextLine (*line, canvas, valueRect, 1.0f);

    canvas->restoreToCount (saved);
}
} // namespace juce
