#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): blur radius conversion.

#include "framework/ui/canvas/surface/SkTypes.h"

namespace corvane::sk
{
/** Helpers for blur parameters. */
class SkBlurMask
{
public:
    /** The Gaussian sigma matching a blur "radius" as design tools give it: 0.57735 × radius
        + 0.5 (1 / √3 of the radius plus half a pixel), and 0 for a radius that is not positive. */
    static SkScalar ConvertRadiusToSigma (SkScalar radius) { return radius > 0 ? 0.57735f * radius + 0.5f : 0.0f; }
};
} // namespace corvane::sk
