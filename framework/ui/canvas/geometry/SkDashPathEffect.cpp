/*
 * DashEffect turns each contour of a stroked path into dashes. Its constructor works out, once,
 * the interval the phase falls in (firstIndex) and what is left of that interval (firstLength).
 * filterPath then walks each contour with SkPathMeasure and appends a segment for every even (on)
 * interval. Make validates the input first, so the constructor can assume an even count of at
 * least 2, finite non-negative intervals with a positive finite sum, and a finite phase.
 */
#include "framework/ui/canvas/geometry/SkDashPathEffect.h"

#include "framework/ui/canvas/geometry/SkPathMeasure.h"

#include <vector>

namespace corvane::sk
{
namespace
{
class DashEffect final : public SkPathEffect
{
public:
    // Make guarantees a non-empty list with a positive sum, so intervals[0] and the fmod by
    // patternLength are defined.
    DashEffect (std::vector<SkScalar> on, SkScalar startPhase) : intervals (std::move (on))
    {
        for (SkScalar v : intervals)
            patternLength += v;
        // Bring the phase into 0..patternLength, counting a negative phase back from the end.
        double phase = startPhase;
        if (phase < 0)
        {
            // Example with pattern {10, 5} (length 15): a phase of -4 becomes 4 and then 11. A
            // phase of -15 becomes 15, then 0, then 15, which is reset to 0.
            phase = -phase;
            if (phase > patternLength)
                phase = std::fmod (phase, patternLength);
            phase = patternLength - phase;
            if (phase == patternLength)
                phase = 0;
        }
        else if (phase >= patternLength)
            phase = std::fmod (phase, patternLength);

        // The interval the phase falls in, and what is left of it.
        firstIndex = 0;
        firstLength = intervals[0];
        for (size_t i = 0; i < intervals.size(); ++i)
        {
            const double gap = intervals[i];
            // Example with {10, 5} and phase 11: 11 > 10 leaves 1, and 1 ≤ 5 stops at index 1 with
            // 4 left. So the first contour starts 4 units into the gap. A phase that lands exactly
            // at the end of a non-zero interval moves on to the next interval.
            if (phase > gap || (phase == gap && gap != 0.0))
                phase -= gap;
            else
            {
                firstIndex = i;
                firstLength = gap - phase;
                break;
            }
        }
    }

private:
    // A bound on the estimated dash count, summed over all contours of the path.
    static constexpr double kMaxDashCount = 1000000.0;

    bool filterPath (SkPath& dst, const SkPath& src, bool fill, SkScalar resScale) const override
    {
        // Returning false leaves fills without the effect.
        if (fill)
            return false;

        // Passes false for forceClosed, so open contours keep their open ends.
        SkPathMeasure measure (src, false, resScale);
        const size_t count = intervals.size();
        double dashCount = 0.0;
        dst.reset();
        do
        {
            const double length = measure.getLength();
            if (length <= 0.0)
                break;
            // count / 2 is the number of on intervals in one pattern. Example: a 300-unit contour
            // with {10, 5} adds 300 × 1 / 15 = 20 dashes.
            dashCount += length * double (count / 2) / patternLength;
            if (dashCount > kMaxDashCount)
                return false; // drawn undashed rather than as millions of dashes, as Skia does

            // On a closed contour the first dash is drawn at the end, joined to the last one.
            bool skipFirst = measure.isClosed();
            // Tracks whether the last interval visited was an on interval. The wrap-around piece
            // below then continues that dash instead of starting a new contour.
            bool endedOnDash = false;
            size_t index = firstIndex;
            double distance = 0.0;
            double dashLength = firstLength;
            while (distance < length)
            {
                endedOnDash = false;
                if (index % 2 == 0 && !skipFirst)
                {
                    endedOnDash = true;
                    measure.getSegment (static_cast<SkScalar> (distance), static_cast<SkScalar> (distance + dashLength),
                                        &dst, true);
                }
                distance += dashLength;
                skipFirst = false;
                // The index wraps around the pattern, so each interval is used in turn until
                // distance reaches the contour's length.
                index = (index + 1) % count;
                dashLength = intervals[index];
            }
            // When the contour is closed and starts in an on interval, the skipped first dash is
            // drawn here, from 0 to firstLength. It is joined to the last dash when the contour
            // ended in one.
            if (measure.isClosed() && firstIndex % 2 == 0)
                measure.getSegment (0, static_cast<SkScalar> (firstLength), &dst, !endedOnDash);
        } while (measure.nextContour());
        return true;
    }

    std::vector<SkScalar> intervals;
    double patternLength = 0.0;
    size_t firstIndex = 0;
    double firstLength = 0.0;
};
} // namespace

sk_sp<SkPathEffect> SkDashPathEffect::Make (const SkScalar intervals[], int count, SkScalar phase)
{
    // These checks give the DashEffect constructor its preconditions.
    if (intervals == nullptr || count < 2 || count % 2 != 0 || !std::isfinite (phase))
        return nullptr;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        // The negated comparison also rejects NaN.
        if (!(intervals[i] >= 0) || !std::isfinite (intervals[i]))
            return nullptr;
        sum += intervals[i];
    }
    // A sum of finite floats can still overflow to infinity.
    if (!(sum > 0.0) || !std::isfinite (sum))
        return nullptr;
    return sk_make_sp<DashEffect> (std::vector<SkScalar> (intervals, intervals + count), phase);
}
} // namespace corvane::sk
