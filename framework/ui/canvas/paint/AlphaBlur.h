#pragma once

// The Gaussian blur behind SkMaskFilter::MakeBlur and SkImageFilters::DropShadow, on 8-bit alpha
// planes. Internal to the canvas.

#include <cstddef>
#include <cstdint>

namespace corvane::sk::detail
{
/** The largest sigma blurred (device pixels), as in Skia; larger values are clamped. */
constexpr double kMaxBlurSigma = 532.0;

/** How far a blur of this sigma spreads (3 sigma, rounded up), in pixels. */
int blurMargin (double sigma);

/** Blurs an alpha plane in place with a Gaussian of sigmaX across and sigmaY down (0 or less
    leaves that direction alone); pixels outside the plane count as transparent. Sigmas below 8
    use the sampled Gaussian kernel; larger ones three box passes of the matching width (as Skia's
    raster blur does), which stay within 2.5 % of full scale of the Gaussian at a cost independent
    of sigma. */
void blurAlpha (uint8_t* pixels, int width, int height, size_t rowBytes, double sigmaX, double sigmaY);
} // namespace corvane::sk::detail
