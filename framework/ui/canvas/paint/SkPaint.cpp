/*
 * Setters that check their input. An invalid stroke width or miter limit keeps the old value, and
 * alpha is clamped.
 */
#include "framework/ui/canvas/paint/SkPaint.h"

#include <algorithm>

namespace corvane::sk
{
void SkPaint::setAlphaf (float a)
{
    const float clamped = std::isnan (a) ? 0.0f : std::clamp (a, 0.0f, 1.0f);
    // The value is rounded to the nearest step of 255; e.g. 0.5 gives lround(127.5) = 128.
    setAlpha (static_cast<unsigned> (std::lround (clamped * 255.0f)));
}

void SkPaint::setStrokeWidth (SkScalar width)
{
    if (width >= 0 && std::isfinite (width))
        strokeWidth = width;
}

void SkPaint::setStrokeMiter (SkScalar limit)
{
    if (limit >= 0 && std::isfinite (limit))
        miterLimit = limit;
}
} // namespace corvane::sk
