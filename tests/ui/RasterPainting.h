#pragma once

// Paints a drawing function into a CPU raster and reads pixels back, for painter pixel tests.

#include "framework/ui/canvas/surface/SkSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace corvane_ui_test
{
namespace sk = corvane::sk;

/** One premultiplied pixel. */
struct Rgba
{
    int r = 0, g = 0, b = 0, a = 0;

    /** The premultiplied form of an unpremultiplied colour, rounded as the 8-bit pipelines do. */
    static Rgba premul (sk::SkColor c)
    {
        const int a = static_cast<int> (sk::SkColorGetA (c));
        const auto mul = [a] (unsigned v) { return static_cast<int> (std::lround (double (v) * a / 255.0)); };
        return {mul (sk::SkColorGetR (c)), mul (sk::SkColorGetG (c)), mul (sk::SkColorGetB (c)), a};
    }

    friend bool operator== (const Rgba&, const Rgba&) = default;

    friend std::ostream& operator<< (std::ostream& out, const Rgba& p)
    {
        return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
    }
};

/** Pixels of a finished painting, premultiplied, with their byte order. */
struct Raster
{
    int width = 0;
    int height = 0;
    sk::SkColorType colorType = sk::kRGBA_8888_SkColorType;
    std::vector<uint8_t> bytes; // rows of width × 4 bytes

    Rgba at (int x, int y) const
    {
        const uint8_t* p =
            bytes.data() + (static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * 4;
        if (colorType == sk::kRGBA_8888_SkColorType)
            return {p[0], p[1], p[2], p[3]};
        return {p[2], p[1], p[0], p[3]};
    }
};

/** Paints `draw` into a cleared raster of ceil(width × scale) by ceil(height × scale) pixels whose
    canvas is scaled by `scale`, so `draw` works in logical units, as a painter does. */
inline Raster paintRaster (int width, int height, float scale, const std::function<void (sk::SkCanvas&)>& draw,
                           sk::SkColorType colorType = sk::kRGBA_8888_SkColorType)
{
    Raster raster;
    raster.width = static_cast<int> (std::ceil (width * scale));
    raster.height = static_cast<int> (std::ceil (height * scale));
    raster.colorType = colorType;
    raster.bytes.assign (static_cast<size_t> (raster.width) * static_cast<size_t> (raster.height) * 4, 0);
    const auto info = sk::SkImageInfo::Make (raster.width, raster.height, colorType, sk::kPremul_SkAlphaType);
    auto surface = sk::SkSurface::MakeRasterDirect (info, raster.bytes.data(), static_cast<size_t> (raster.width) * 4);
    if (surface == nullptr)
    {
        ADD_FAILURE() << "paintRaster: no surface for " << raster.width << " x " << raster.height;
        return raster;
    }
    sk::SkCanvas& canvas = *surface->getCanvas();
    canvas.scale (scale, scale);
    draw (canvas);
    return raster;
}

/** Every channel within `tolerance` of the expected value. */
inline ::testing::AssertionResult pixelNear (const Raster& raster, int x, int y, Rgba expected, int tolerance = 1)
{
    const Rgba actual = raster.at (x, y);
    const bool near = std::abs (actual.r - expected.r) <= tolerance && std::abs (actual.g - expected.g) <= tolerance &&
                      std::abs (actual.b - expected.b) <= tolerance && std::abs (actual.a - expected.a) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual << ", expected "
                                         << expected << " ±" << tolerance;
}
} // namespace corvane_ui_test
