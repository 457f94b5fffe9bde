/*
 * Places a triangular marker beside a linked parameter's track, at a level aggregated from the
 * values it is given. update folds each value into an accumulator. Once a window's worth of time
 * has built up, it pushes the result into recentValues and aggregates the kept windows again with
 * vDSP. It then quantises and normalises the result against the linked parameter to get
 * targetPosition. updateFrame eases shownPosition and opacity toward their targets and marks layer
 * 0 dirty only when either changed; drawMarker then paints the triangle over a blurred outline.
 */
#include "framework/ui/sketch/QNTLevelIndicator.h"

#include "framework/ui/canvas/paint/SkMaskFilter.h"
#include "framework/ui/canvas/geometry/SkPath.h"
#include "platform/accelerate/vDSPExtremes.h"
#include "platform/accelerate/vDSPStatistics.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <cmath>
#include <limits>
#include <utility>

namespace juce
{
namespace sk = corvane::sk;

QNTLevelIndicator::QNTLevelIndicator (int id, const KVXAudioParamsForUI& params, float initial)
    : QNTSketch (id, 0), config (params), initialValue (initial)
{
    recentValues.reserve (numWindows + 1);
    setLayerFunction (0, [this] (sk::SkCanvas* canvas) { drawMarker (canvas); });
    restartMeter();
}

void QNTLevelIndicator::resetAccumulator() noexcept
{
    // Maximum starts at the lowest float and minimum at the highest, so the first value replaces
    // either one; for the mean the start value never survives, because the first value gets weight
    // 1.
    accumulator = aggregation == minimum ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    accumulatedTime = 0.0;
}

void QNTLevelIndicator::positionFromDisplayed() noexcept
{
    if (const auto linked = getLinkedParameter(); linked.isValid())
    {
        // displayedLevel itself is overwritten with the quantised value; without a valid linked
        // parameter neither field changes.
        displayedLevel = quantiseParameterValue (linked.get(), displayedLevel);
        targetPosition = normaliseParameter (linked.get(), displayedLevel);
    }
}

void QNTLevelIndicator::update (float value, float seconds) noexcept
{
    // An infinite value adds neither to the accumulator nor to the window's time; valid multiplies
    // the opacity in updateFrame.
    if (std::isinf (value))
    {
        valid = 0.0f;
        return;
    }

    valid = 1.0f;
    accumulatedTime += seconds;

    if (aggregation == maximum)
        accumulator = std::max (accumulator, value);
    else if (aggregation == mean)
    {
        // Without a known sample rate a value covers no time; it then simply replaces the mean.
        const double weight = accumulatedTime > 0.0 ? seconds / accumulatedTime : 1.0;
        // Running mean, old + weight·(value − old): a mean of 2 over 0.1 s followed by 5 over
        // 0.025 s gives weight 0.2 and (2 − 5)·0.8 + 5 = 2.6.
        accumulator = (accumulator - value) * (1.0f - static_cast<float> (weight)) + value;
    }
    else
        accumulator = std::min (accumulator, value);

    // Time past windowSeconds is not carried into the next window, because resetAccumulator zeroes
    // it.
    if (accumulatedTime < windowSeconds)
        return;

    recentValues.push_back (accumulator);

    // The constructor reserved numWindows + 1, so this push and erase never reallocate.
    if (recentValues.size() > numWindows)
        recentValues.erase (recentValues.begin());

    resetAccumulator();

    const auto n = static_cast<vDSP_Length> (recentValues.size());

    // Windows are combined the same way as values, so the mean of window means weighs each window
    // equally, whatever its length.
    if (aggregation == maximum)
        vDSP_maxv (recentValues.data(), 1, &displayedLevel, n);
    else if (aggregation == mean)
        vDSP_meanv (recentValues.data(), 1, &displayedLevel, n);
    else
        vDSP_minv (recentValues.data(), 1, &displayedLevel, n);

    positionFromDisplayed();
}

void QNTLevelIndicator::updateFrame (float dt)
{
    const auto before = std::make_pair (shownPosition, opacity);
    // Exponential easing with positionSmoothing as its time constant in ms: at 250 ms and 1/60 s
    // per frame the factor is exp(−0.0667) ≈ 0.936, closing about 6.4% of the gap each frame.
    shownPosition = (shownPosition - targetPosition) * std::exp (-1000.0f / positionSmoothing * dt) + targetPosition;

    // Both easings land once what is left is below what a pixel or an 8-bit alpha shows, so
    // that a marker at rest stops asking for frames.
    if (std::abs (shownPosition - targetPosition) <= settlePosition)
        shownPosition = targetPosition;

    const float target = enabled ? (markerDimmed ? visibilityTarget * 0.25f : visibilityTarget) : 0.0f;

    // Until drawMarker has run once, opacity jumps to its target, so a marker shown for the first
    // time does not fade in.
    if (drawn)
        opacity = target + (opacity - target) * std::exp (-4.0f * dt);
    else
        opacity = target;

    if (std::abs (opacity - target) <= settleOpacity)
        opacity = target;

    // Applied after the settle check, so an invalid marker stores opacity 0 and fades back in from
    // 0 once valid.
    opacity *= valid;

    if (std::make_pair (shownPosition, opacity) != before)
        markDirty (0, softDirty);
}

void QNTLevelIndicator::restartMeter()
{
    resetAccumulator();
    recentValues.clear();
    displayedLevel = initialValue;
    positionFromDisplayed();
    // Restart places the marker at once instead of easing it there.
    shownPosition = targetPosition;
}

std::array<float, 6> QNTLevelIndicator::markerTriangle() const
{
    const auto& parameter = QNT0007Parameters::descriptor (getLinkedParameter().get());
    const auto& view = getBounds();
    const float trackX = parameter.bounds.x + parameter.bodyOffset.x - view.x;
    const float trackY = parameter.bounds.y + parameter.bodyOffset.y - view.y;
    const float length = parameter.bodySize.height;

    // Position 1 is the top of the track and 0 its bottom.
    const float y = trackY + length * (1.0f - shownPosition);
    // Side 0 puts the base on the track's right edge with the tip pointing left; any other side
    // puts the base at the view's left edge with the tip pointing right.
    const float x0 = markerSide == 0 ? trackX + parameter.bodySize.width : 0.0f;
    const float tip = markerSide == 0 ? x0 - markerSize : x0 + markerSize;
    // With markerSize 12, half is about 8.49, so the base is about 17 pixels tall and the tip sits
    // 12 pixels from it.
    const float half = markerSize * 0.70710677f;
    return {x0, y - half, tip, y, x0, y + half};
}

void QNTLevelIndicator::drawMarker (sk::SkCanvas* canvas)
{
    if (canvas == nullptr)
        return;

    drawn = true;

    // drawn is set before this return, so updateFrame eases opacity from the first draw on, even
    // while nothing shows.
    if (opacity < 0.001f)
        return;

    const auto t = markerTriangle(); // throws for a view without a linked parameter

    sk::SkPath path;
    path.moveTo (t[0], t[1]).lineTo (t[2], t[3]).lineTo (t[4], t[5]).close();

    const int count = canvas->save();

    // A fully opaque marker skips the extra layer.
    if (opacity < 1.0f)
        canvas->saveLayerAlpha (nullptr, static_cast<unsigned> (std::lround (opacity * 255.0f)));

    sk::SkPaint shadow;
    shadow.setAntiAlias (true);
    shadow.setStroke (true);
    shadow.setStrokeWidth (0.5f);
    shadow.setColor (sk::SkColorSetARGB (43, 0, 0, 0));
    // Skia's radius-to-sigma conversion for a 0.5 pixel blur.
    shadow.setMaskFilter (sk::SkMaskFilter::MakeBlur (sk::kNormal_SkBlurStyle, 0.57735f * 0.5f + 0.5f));
    canvas->drawPath (path, shadow);

    sk::SkPaint fill (sk::SkColor4f{markerColour[0], markerColour[1], markerColour[2], markerColour[3]});
    fill.setAntiAlias (true);
    canvas->drawPath (path, fill);
    canvas->restoreToCount (count);
}
} // namespace juce
