#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): gradient shaders.

#include "framework/ui/canvas/paint/SkColor.h"
#include "framework/ui/canvas/geometry/SkPoint.h"
#include "framework/ui/canvas/paint/SkShader.h"

namespace corvane::sk
{
/** Factories of gradient shaders. */
class SkGradientShader
{
public:
    /** A linear gradient from points[0] to points[1] through `count` unpremultiplied colours at
        `positions` (0..1, made ascending; evenly spread when null), clamped beyond its ends.
        Null for no colours or non-finite points; a single colour, or coincident points, shade
        with one colour (the last colour, for coincident points), as Skia does. */
    static sk_sp<SkShader> MakeLinear (const SkPoint points[2], const SkColor colors[], const SkScalar positions[],
                                       int count, SkTileMode mode);
};
} // namespace corvane::sk
