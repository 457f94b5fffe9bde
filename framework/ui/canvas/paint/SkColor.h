#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): colours.

#include "framework/ui/canvas/surface/SkTypes.h"

#include <algorithm>

namespace corvane::sk
{
/** An unpremultiplied 32-bit colour, 0xAARRGGBB. */
using SkColor = uint32_t;

constexpr SkColor SkColorSetARGB (unsigned a, unsigned r, unsigned g, unsigned b)
{
    return ((a & 0xffu) << 24) | ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu);
}

constexpr unsigned SkColorGetA (SkColor c) { return (c >> 24) & 0xffu; }
constexpr unsigned SkColorGetR (SkColor c) { return (c >> 16) & 0xffu; }
constexpr unsigned SkColorGetG (SkColor c) { return (c >> 8) & 0xffu; }
constexpr unsigned SkColorGetB (SkColor c) { return c & 0xffu; }

/** The same colour with its alpha replaced. */
constexpr SkColor SkColorSetA (SkColor c, unsigned a) { return (c & 0x00ffffffu) | ((a & 0xffu) << 24); }

constexpr SkColor SK_ColorTRANSPARENT = 0x00000000;
constexpr SkColor SK_ColorBLACK = 0xff000000;
constexpr SkColor SK_ColorWHITE = 0xffffffff;
constexpr SkColor SK_ColorRED = 0xffff0000;
constexpr SkColor SK_ColorGREEN = 0xff00ff00;
constexpr SkColor SK_ColorBLUE = 0xff0000ff;

/** An unpremultiplied colour with float channels, nominally 0 to 1. */
struct SkColor4f
{
    float fR = 0.0f;
    float fG = 0.0f;
    float fB = 0.0f;
    float fA = 0.0f;

    /** Each channel clamped to 0..1 and rounded to 8 bits. */
    SkColor toSkColor() const
    {
        const auto to8 = [] (float v)
        { return static_cast<unsigned> (std::lround (std::clamp (v, 0.0f, 1.0f) * 255.0f)); };
        return SkColorSetARGB (to8 (fA), to8 (fR), to8 (fG), to8 (fB));
    }

    static SkColor4f FromColor (SkColor c)
    {
        return {SkColorGetR (c) / 255.0f, SkColorGetG (c) / 255.0f, SkColorGetB (c) / 255.0f, SkColorGetA (c) / 255.0f};
    }
};
} // namespace corvane::sk
