#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): image filter factories.

#include "framework/ui/canvas/paint/SkImageFilter.h"

#include <cstddef>

namespace corvane::sk
{
/** Factories of image filters. */
class SkImageFilters
{
public:
    /** Draws the layer over its own shadow: the layer's alpha, offset by (dx, dy), blurred by
        sigmaX, sigmaY (0 for a sharp shadow) and tinted with `color`. Offsets and sigmas are in
        local units, mapped through the canvas matrix at saveLayer. Only a null input (the layer
        itself) is supported. Null for a negative or non-finite sigma or a non-finite offset. */
    static sk_sp<SkImageFilter> DropShadow (SkScalar dx, SkScalar dy, SkScalar sigmaX, SkScalar sigmaY, SkColor color,
                                            std::nullptr_t input);
};
} // namespace corvane::sk
