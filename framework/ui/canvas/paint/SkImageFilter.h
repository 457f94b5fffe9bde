#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): image filters.

#include "framework/ui/canvas/paint/SkColor.h"
#include "framework/ui/canvas/surface/SkRefCnt.h"

namespace corvane::sk
{
/** A filter applied to a layer's pixels when the layer is restored (SkCanvas::saveLayer): here a
    drop shadow, made by SkImageFilters::DropShadow. Immutable; shared between threads freely. */
class SkImageFilter final : public SkRefCnt
{
private:
    friend class SkCanvas;
    friend class SkImageFilters;
    SkImageFilter (SkScalar x, SkScalar y, SkScalar sx, SkScalar sy, SkColor c)
        : dx (x), dy (y), sigmaX (sx), sigmaY (sy), colour (c)
    {
    }

    SkScalar dx, dy, sigmaX, sigmaY;
    SkColor colour;
};
} // namespace corvane::sk
