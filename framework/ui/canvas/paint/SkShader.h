#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): shaders.

#include "framework/ui/canvas/surface/SkRefCnt.h"

struct _cairo_pattern;

namespace corvane::sk
{
/** How a shader continues beyond its defined range. */
enum class SkTileMode
{
    kClamp, ///< the edge colours extend outwards
};

/** A colour source that varies over the drawing's local coordinates, replacing the paint's colour
    (the paint's alpha still applies). Immutable; shared between threads freely. Made by
    SkGradientShader. */
class SkShader : public SkRefCnt
{
private:
    friend class SkCanvas;
    /** A new Cairo pattern in local coordinates with every colour's alpha scaled by `alpha`, and
        red and blue exchanged when `swapRedBlue` (a canvas drawing R, G, B, A pixels). */
    virtual _cairo_pattern* makePattern (float alpha, bool swapRedBlue) const = 0;
};
} // namespace corvane::sk
