#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): the discrete ("shaky line") effect.

#include "framework/ui/canvas/geometry/SkPathEffect.h"

namespace corvane::sk
{
/** Factory of the discrete effect: each contour becomes a polyline of segments about
    `segLength` long whose vertices are pushed sideways by a pseudo-random amount of at most
    `deviation`. The same path, lengths and seed always give the same result. */
class SkDiscretePathEffect
{
public:
    /** Null, as in Skia, when either value is not finite or `segLength` is not positive. Contours
        shorter than two (three, for fills) segments are kept as they are. */
    static sk_sp<SkPathEffect> Make (SkScalar segLength, SkScalar deviation, uint32_t seedAssist = 0);
};
} // namespace corvane::sk
