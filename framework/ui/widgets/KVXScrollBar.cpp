/*
 * Keeps a total range and a visible range and derives from them a thumb in whole pixels.
 * `setRangeLimits` and `moveVisibleRange` constrain the visible range into the total and, when it
 * moved, recompute the thumb and emit `scrollSignal`. `setCurrentRange` does the same but emits
 * only when the start moved. The thumb is handed to the painter as one record by `publishThumb`.
 * Mouse handlers turn clicks beside the thumb into page moves, drags into proportional moves from
 * the range start at the press, and wheel deltas into steps.
 */
#include "framework/ui/widgets/KVXScrollBar.h"

#include <cmath>

namespace juce
{
namespace
{
// Thumb arithmetic rounds halves away from zero; JUCE's roundToInt would round them to even.
int roundHalfAway (double value) { return static_cast<int> (std::lround (value)); }

/** `range` moved into `limits`: its length kept when it fits, else the whole of `limits`. */
Range<double> constrained (Range<double> range, Range<double> limits)
{
    // Example: {8, 12} in limits {0, 10} has length 4, which fits, so its start is clamped into
    // [0, 6], giving {6, 10}. A range at least as long as the limits takes the limits whole and
    // loses its length.
    const auto length = range.getLength();

    if (length >= limits.getLength())
        return limits;

    const auto start = jlimit (limits.getStart(), limits.getEnd() - length, range.getStart());
    return {start, start + length};
}
} // namespace

KVXScrollBar::KVXScrollBar (bool isVertical) : painter (std::make_shared<Painter> (isVertical)), vertical (isVertical)
{
    setPainter (painter);
    publishThumb();
}

void KVXScrollBar::setRangeLimits (double minimum, double maximum)
{
    // `jmax` keeps the limits from inverting: a maximum below the minimum gives an empty range at
    // the minimum.
    const Range<double> limits (minimum, jmax (minimum, maximum));

    // An unchanged total returns before any thumb update or emit.
    if (limits == total)
        return;

    total = limits;
    const auto moved = constrained (visible, total);

    if (moved != visible)
    {
        visible = moved;
        updateThumbPosition();
        scrollSignal.emit (this, visible.getStart());
    }

    // Runs even when visible did not move, since the thumb's size and place depend on the total
    // too; after a move it runs a second time.
    updateThumbPosition();
}

void KVXScrollBar::setCurrentRange (double start, double length)
{
    // A negative length becomes 0, so the wanted range is empty at `start`.
    const auto wanted = constrained ({start, start + jmax (length, 0.0)}, total);

    // A start change emits; a change of the end alone updates the thumb silently; an unchanged
    // range does nothing.
    if (wanted.getStart() != visible.getStart())
    {
        visible = wanted;
        updateThumbPosition();
        scrollSignal.emit (this, visible.getStart());
    }
    else if (wanted.getEnd() != visible.getEnd())
    {
        visible = wanted;
        updateThumbPosition();
    }
}

void KVXScrollBar::setVisible (bool shown)
{
    // A repeated request returns early, so the shown state is otherwise re-derived only by
    // `updateThumbPosition`.
    if (shown == shownRequested)
        return;

    shownRequested = shown;
    const auto length = visible.getLength();
    // Shown only when asked and the content overflows: visible {0, 50} in total {0, 200} shows,
    // {0, 200} in {0, 200} hides.
    Component::setVisible (shownRequested && length > 0.0 && total.getLength() > length);
}

void KVXScrollBar::moveVisibleRange (Range<double> wanted)
{
    const auto moved = constrained (wanted, total);

    if (moved == visible)
        return;

    visible = moved;
    updateThumbPosition();
    scrollSignal.emit (this, visible.getStart());
}

void KVXScrollBar::updateThumbPosition()
{
    const auto m = twiceThickness();
    const auto totalLength = total.getLength();
    const auto visibleLength = visible.getLength();

    // The size is the visible share of the thumb area: area 200, visible 50 of total 400 gives 25
    // pixels; an empty total gives the whole area. A size under `twiceThickness` is then raised to
    // it, but kept one pixel short of the area.
    auto size = totalLength > 0.0 ? roundHalfAway (thumbAreaLength * visibleLength / totalLength) : thumbAreaLength;

    // Never below 0: a bar without a thumb area would otherwise get a thumb of -1 pixels.
    if (size < m)
        size = jmax (0, jmin (m, thumbAreaLength - 1));

    if (size > thumbAreaLength)
        size = thumbAreaLength;

    auto start = thumbAreaStart;

    // The thumb slides over its free travel in proportion to the start's offset into the
    // scrollable span. Area 200, size 50, total {0, 400}, visible {100, 200}: 150 × 100 / 300 =
    // 50. With nothing to scroll the start stays at the area start, which also avoids dividing by
    // zero.
    if (totalLength > visibleLength)
        start += roundHalfAway ((thumbAreaLength - size) * (visible.getStart() - total.getStart()) /
                                (totalLength - visibleLength));

    // Re-derived on every update, so a range change can show or hide the bar without a new
    // `setVisible` call.
    Component::setVisible (shownRequested && visibleLength > 0.0 && totalLength > visibleLength);

    // Publishing and the dirty flag happen only when start or size changed, so an update that
    // moves nothing asks for no frame.
    if (start != thumbStart || size != thumbSize)
    {
        thumbStart = start;
        thumbSize = size;
        publishThumb();
        scaffold->dirty.exchange (true);
    }
}

// All four fields go out as one record, so the painter never pairs a start from one update with a
// size from another.
void KVXScrollBar::publishThumb() { painter->thumb.store ({thumbAreaLength, thumbStart, thumbSize, twiceThickness()}); }

void KVXScrollBar::resized()
{
    // The length along the bar's axis: height for a vertical bar, width for a horizontal one.
    const auto length = vertical ? getHeight() : getWidth();

    // Too short for a usable thumb: the bar keeps its line and draws no thumb.
    if (length < twiceThickness() + 32)
    {
        thumbAreaStart = length / 2;
        thumbAreaLength = 0;
    }
    else
    {
        thumbAreaStart = 0;
        thumbAreaLength = length;
    }

    // Published before `updateThumbPosition`, because that call publishes only on a start or size
    // change, and a new area length alone must still reach the painter.
    publishThumb();
    updateThumbPosition();
}

// Hover is tracked on every move, but only enter and exit set the dirty flag.
void KVXScrollBar::mouseMove (const MouseEvent&) { painter->hovered = isMouseOver(); }

void KVXScrollBar::mouseEnter (const MouseEvent&)
{
    painter->hovered = isMouseOver();
    scaffold->dirty.exchange (true);
}

void KVXScrollBar::mouseExit (const MouseEvent&)
{
    painter->hovered = isMouseOver();
    scaffold->dirty.exchange (true);
}

void KVXScrollBar::mouseDown (const MouseEvent& event)
{
    draggingThumb = false;
    // The press position and the range start at the press are the reference for the whole drag, so
    // each drag step is measured from where it began and does not accumulate.
    pressCoordinate = lastCoordinate = alongAxis (event);
    rangeStartAtPress = visible.getStart();
    const auto page = visible.getLength();

    // A click before the thumb pages back one visible length and a click past its end pages
    // forward, with `moveVisibleRange` clamping at the limits. A click on the thumb starts a drag
    // only when the thumb is shorter than its area and the area is longer than `twiceThickness`.
    if (pressCoordinate < thumbStart)
        moveVisibleRange ({visible.getStart() - page, visible.getStart()});
    else if (pressCoordinate >= thumbStart + thumbSize)
        moveVisibleRange ({visible.getEnd(), visible.getEnd() + page});
    else
        draggingThumb = thumbSize < thumbAreaLength && twiceThickness() < thumbAreaLength;
}

void KVXScrollBar::mouseDrag (const MouseEvent& event)
{
    const auto coordinate = alongAxis (event);

    // The thumb's free travel (area − size) maps onto the scrollable content (total − visible).
    // Area 200, size 50, total 400, visible 100: a 30-pixel drag moves the start by 30 × 300 / 150
    // = 60. The size check keeps the divisor positive.
    if (draggingThumb && coordinate != lastCoordinate && thumbSize < thumbAreaLength)
    {
        const auto length = visible.getLength();
        const auto start = rangeStartAtPress + (coordinate - pressCoordinate) * (total.getLength() - length) /
                                                   (thumbAreaLength - thumbSize);
        moveVisibleRange ({start, start + length});
    }

    lastCoordinate = coordinate;
}

void KVXScrollBar::mouseUp (const MouseEvent&)
{
    draggingThumb = false;
    scaffold->dirty.exchange (true);
}

void KVXScrollBar::mouseWheelMove (const MouseEvent&, const MouseWheelDetails& wheel)
{
    // The wheel delta is scaled by 10 and then by `singleStep`; a delta of 0.05 gives 0.5, which
    // is raised to 1 so that one notch still moves.
    auto increment = 10.0 * static_cast<double> (vertical ? wheel.deltaY : wheel.deltaX);

    // However small the wheel step, it moves the content.
    if (increment != 0.0 && std::abs (increment) < 1.0)
        increment = increment < 0.0 ? -1.0 : 1.0;

    // Subtracting a number from a `Range` shifts both ends, so a positive delta moves towards the
    // start; delta 0.3 with step 0.1 moves 3 × 0.1 = 0.3 back.
    moveVisibleRange (visible - increment * singleStep);
}

void KVXScrollBar::Painter::paint (corvane::sk::SkCanvas* canvas)
{
    namespace sk = corvane::sk;
    const auto state = thumb.load();

    // An area below one pixel (a bar too short for a thumb) returns before anything is drawn.
    if (state.areaLength < 1)
        return;

    const auto width = static_cast<float> (scaffold->layerSize.x);
    const auto height = static_cast<float> (scaffold->layerSize.y);

    sk::SkPaint line;
    line.setColor (scaffold->findColour (ScrollBar::trackColourId));
    // The line is a 1-pixel strip at x 0 over the layer's full height, whichever way the bar runs.
    canvas->drawRect (sk::SkRect::MakeXYWH (0.0f, 0.0f, 1.0f, height), line);

    // The thumb collapses to size 0 when the area is not longer than twice the bar's thickness.
    const auto size = static_cast<float> (state.twiceThickness < state.areaLength ? state.size : 0);
    const auto start = static_cast<float> (state.start);
    auto colour = scaffold->findColour (ScrollBar::thumbColourId);

    if (hovered.load())
    {
        // Each colour channel moves 20 % of the way to 255 and alpha is kept: a channel of 100
        // becomes 255 − 0.8 × 155 = 131.
        const auto towardsWhite = [&colour] (int shift)
        {
            const auto c = static_cast<double> ((colour >> shift) & 0xffu);
            return static_cast<uint32_t> (std::lround (255.0 - 0.8 * (255.0 - c))) << shift;
        };
        colour = (colour & 0xff000000u) | towardsWhite (16) | towardsWhite (8) | towardsWhite (0);
    }

    // The thumb is inset one pixel along the axis and across it (two from the left on a vertical
    // bar, clear of the line), with lengths clamped at 0.
    const auto rectangle =
        vertical
            ? sk::SkRect::MakeXYWH (2.0f, start + 1.0f, std::max (width - 3.0f, 0.0f), std::max (size - 2.0f, 0.0f))
            : sk::SkRect::MakeXYWH (start + 1.0f, 1.0f, std::max (size - 2.0f, 0.0f), std::max (height - 2.0f, 0.0f));
    sk::SkPaint fill;
    fill.setColor (colour);
    fill.setAntiAlias (true);
    // Rounded corners of radius 4 on both axes.
    canvas->drawRRect (sk::SkRRect::MakeRectXY (rectangle, 4.0f, 4.0f), fill);
}
} // namespace juce
