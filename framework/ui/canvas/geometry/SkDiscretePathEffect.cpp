/*
 * A seeded linear congruential generator feeds DiscreteEffect. Its filterPath resamples each
 * contour with SkPathMeasure at an even spacing near segmentLength, and pushes each sample along
 * the contour's normal by a random multiple of perturbation. The generator is seeded from
 * seedAssist and the rounded length of the first contour, so the same input always gives the same
 * output. Make rejects non-finite values and segment lengths of 1/4096 or less.
 */
#include "framework/ui/canvas/geometry/SkDiscretePathEffect.h"

#include "framework/ui/canvas/geometry/SkPathMeasure.h"

#include <algorithm>

namespace corvane::sk
{
namespace
{
// A linear congruential generator giving values in [-1, 1) with 16 fractional bits.
class Random
{
public:
    explicit Random (uint32_t seed) : state (seed) {}

    SkScalar nextSigned()
    {
        // Unsigned overflow makes this step arithmetic modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The arithmetic shift keeps the top 17 bits as a signed value from -65536 to 65535.
        // Dividing by 65536 gives [-1, 1), and the most negative state gives exactly -1.
        return static_cast<SkScalar> (static_cast<int32_t> (state) >> 15) / 65536.0f;
    }

private:
    uint32_t state;
};

class DiscreteEffect final : public SkPathEffect
{
public:
    DiscreteEffect (SkScalar length, SkScalar deviation, uint32_t seed)
        : segmentLength (length), perturbation (deviation), seedAssist (seed)
    {
    }

private:
    // Bounds the work for a tiny segment length on a long path.
    static constexpr int kMaxSegments = 100000;

    bool filterPath (SkPath& dst, const SkPath& src, bool fill, SkScalar resScale) const override
    {
        // forceClosed follows fill, so a fill treats every contour as closed.
        SkPathMeasure measure (src, fill, resScale);
        // The seed depends on the path's length, so equal paths shake alike and different ones do not.
        const double roundedLength = std::clamp (std::floor (double (measure.getLength()) + 0.5), 0.0, 2147483647.0);
        const uint32_t seed = seedAssist ^ static_cast<uint32_t> (roundedLength);
        // Mixes the seed with a copy of itself whose halves are swapped.
        Random random (seed ^ ((seed << 16) | (seed >> 16)));
        const auto displaced = [&] (double distance, SkPoint& p)
        {
            SkVector tangent;
            if (!measure.getPosTan (static_cast<SkScalar> (distance), &p, &tangent))
                return false;
            // The normal is perpendicular to the unit tangent. Its length comes from a fresh
            // random draw times perturbation.
            SkVector normal{tangent.fY, -tangent.fX};
            normal.setLength (random.nextSigned() * perturbation);
            p += normal;
            return true;
        };

        dst.reset();
        do
        {
            const double length = measure.getLength();
            if (length <= 0.0)
                break;
            // Example: with segmentLength 10, an open 15-unit contour needs 20 units and is copied
            // unchanged; a fill would need 30.
            if (segmentLength * (fill ? 3.0 : 2.0) > length)
            {
                measure.getSegment (0, static_cast<SkScalar> (length), &dst, true);
                continue;
            }
            // Example: length 105 and segmentLength 10 give floor(11) = 11 pieces, so delta is
            // about 9.55.
            int n = static_cast<int> (std::min (std::floor (length / segmentLength + 0.5), double (kMaxSegments)));
            const double delta = length / n;
            double distance = 0.0;
            // On a closed contour the last sample would fall on the first. Starting half a step in
            // and taking one fewer step spreads the samples evenly around the loop, and close()
            // then joins the ends.
            if (measure.isClosed())
            {
                n -= 1;
                distance += delta / 2;
            }
            SkPoint p;
            // When getPosTan fails, the point is skipped and no random value is drawn for it.
            if (displaced (distance, p))
                dst.moveTo (p);
            while (--n >= 0)
            {
                distance += delta;
                if (displaced (distance, p))
                    dst.lineTo (p);
            }
            if (measure.isClosed())
                dst.close();
        } while (measure.nextContour());
        return true;
    }

    SkScalar segmentLength;
    SkScalar perturbation;
    uint32_t seedAssist;
};
} // namespace

sk_sp<SkPathEffect> SkDiscretePathEffect::Make (SkScalar segLength, SkScalar deviation, uint32_t seedAssist)
{
    // The comparison is negated so that NaN is rejected too.
    if (!std::isfinite (segLength) || !std::isfinite (deviation) || !(segLength > 1.0f / 4096.0f))
        return nullptr;
    return sk_make_sp<DiscreteEffect> (segLength, deviation, seedAssist);
}
} // namespace corvane::sk
