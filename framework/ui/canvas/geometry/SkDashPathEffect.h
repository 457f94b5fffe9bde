#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): dashes.

#include "framework/ui/canvas/geometry/SkPathEffect.h"

namespace corvane::sk
{
/** Factory of the dash effect: strokes are cut into on and off intervals along each contour. */
class SkDashPathEffect
{
public:
    /** `intervals` alternate on and off lengths, starting `phase` into the pattern (a negative
        phase counts back from the pattern's end). Null, as in Skia, when `count` is odd or below
        2, an interval is negative or not finite, their sum is not positive and finite, or the
        phase is not finite. Fills are left undashed, and so, as in Skia, is a path that would give
        more than a million dashes, so a tiny interval cannot stall the drawing thread. */
    static sk_sp<SkPathEffect> Make (const SkScalar intervals[], int count, SkScalar phase);
};
} // namespace corvane::sk
