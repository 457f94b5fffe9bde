#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): mask filters.

#include "framework/ui/canvas/surface/SkRefCnt.h"

namespace corvane::sk
{
/** The blur styles; only the plain Gaussian exists here. */
enum SkBlurStyle
{
    kNormal_SkBlurStyle,
};

/** Changes the coverage of a drawn shape before its colour is applied: here a Gaussian blur of
    the shape. Immutable; shared between threads freely. */
class SkMaskFilter final : public SkRefCnt
{
public:
    /** A blur of standard deviation `sigma`, in local units scaled by the canvas matrix when
        `respectCTM`, else in device pixels. Null, as in Skia, for a sigma that is not positive
        and finite. */
    static sk_sp<SkMaskFilter> MakeBlur (SkBlurStyle style, SkScalar sigma, bool respectCTM = true);

private:
    friend class SkCanvas;
    SkMaskFilter (SkScalar s, bool respect) : sigma (s), respectCTM (respect) {}

    SkScalar sigma;
    bool respectCTM;
};
} // namespace corvane::sk
