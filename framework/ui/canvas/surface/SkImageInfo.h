#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): pixel formats.

#include <cstddef>

namespace corvane::sk
{
/** Pixel layouts, with Skia's numbering; 8 bits per channel, in memory order. */
enum SkColorType
{
    kUnknown_SkColorType = 0,
    kRGBA_8888_SkColorType = 4, ///< bytes R, G, B, A (what OpenGL's GL_RGBA uploads)
    kBGRA_8888_SkColorType = 6, ///< bytes B, G, R, A (Cairo's and JUCE's ARGB on little-endian)
};

/** How alpha is stored; drawing needs premultiplied pixels. */
enum SkAlphaType
{
    kUnknown_SkAlphaType = 0,
    kOpaque_SkAlphaType = 1,
    kPremul_SkAlphaType = 2,
    kUnpremul_SkAlphaType = 3,
};

/** Size and format of a block of pixels. A value type; any thread. */
class SkImageInfo
{
public:
    SkImageInfo() = default;

    static SkImageInfo Make (int width, int height, SkColorType ct, SkAlphaType at)
    {
        SkImageInfo info;
        info.w = width;
        info.h = height;
        info.colourType = ct;
        info.alpha = at;
        return info;
    }

    int width() const { return w; }
    int height() const { return h; }
    SkColorType colorType() const { return colourType; }
    SkAlphaType alphaType() const { return alpha; }
    int bytesPerPixel() const { return colourType == kUnknown_SkColorType ? 0 : 4; }
    /** Bytes of one row without padding. */
    size_t minRowBytes() const { return w > 0 ? static_cast<size_t> (w) * static_cast<size_t> (bytesPerPixel()) : 0; }

private:
    int w = 0;
    int h = 0;
    SkColorType colourType = kUnknown_SkColorType;
    SkAlphaType alpha = kUnknown_SkAlphaType;
};
} // namespace corvane::sk
