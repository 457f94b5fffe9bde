/*
 * Paints small scenes through SkCanvas into test rasters and compares chosen pixels with values
 * worked out by hand. The scenes cover fills, strokes, rounded corners, hairlines, dashes,
 * discrete displacement, blurs, drop shadows, gradients, layers, blend modes, clips, conics and
 * broken input. Most tests pass a list of PixelCase to checkPixels, which checks the probes on one
 * painting and then requires a BGRA painting of the same drawing to match it pixel for pixel.
 * Expected colours are premultiplied, within one per channel unless a test passes its own
 * tolerance. The last tests build SkSurface on caller-owned memory and check its size and format
 * rules, byte layout and drawing onto another canvas.
 */
#include "ui/RasterPainting.h"

#include "framework/ui/canvas/paint/SkBlurMask.h"
#include "framework/ui/canvas/geometry/SkDashPathEffect.h"
#include "framework/ui/canvas/geometry/SkDiscretePathEffect.h"
#include "framework/ui/canvas/paint/SkGradientShader.h"
#include "framework/ui/canvas/paint/SkImageFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace corvane::sk;
using corvane_ui_test::paintRaster;
using corvane_ui_test::pixelNear;
using corvane_ui_test::Raster;
using corvane_ui_test::Rgba;

namespace
{
// Expected pixels are premultiplied, so half-covered red reads {128, 0, 0, 128}, not {255, 0, 0,
// 128}.
const Rgba kNone{0, 0, 0, 0};
const Rgba kRed = Rgba::premul (SK_ColorRED);
const Rgba kBlue = Rgba::premul (SK_ColorBLUE);
const Rgba kWhite = Rgba::premul (SK_ColorWHITE);
const Rgba kBlack = Rgba::premul (SK_ColorBLACK);

// A device pixel, given by column and row, and the colour it must hold.
struct Probe
{
    int x, y;
    Rgba expected;
};

// A drawing into a 100 × 100 raster at a scale, and pixels it must produce (±1 per channel).
struct PixelCase
{
    std::string name;
    float scale;
    std::function<void (SkCanvas&)> draw;
    std::vector<Probe> probes;
};

// Every case is painted in both byte orders: they must agree on every pixel, as a colour handed
// to Cairo in the wrong order would show only in one of them.
void checkPixels (const std::vector<PixelCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The probes are checked only on this painting. The BGRA painting below is then held to it
        // pixel for pixel.
        const Raster raster = paintRaster (100, 100, c.scale, c.draw);
        for (const auto& p : c.probes)
            EXPECT_TRUE (pixelNear (raster, p.x, p.y, p.expected));

        const Raster other = paintRaster (100, 100, c.scale, c.draw, kBGRA_8888_SkColorType);
        // Every differing pixel is counted, but only the first is reported, so a wrong byte order
        // does not produce one failure per pixel.
        int differing = 0;
        for (int y = 0; y < raster.height; ++y)
            for (int x = 0; x < raster.width; ++x)
                if (raster.at (x, y) != other.at (x, y) && differing++ == 0)
                    ADD_FAILURE() << "the byte orders first differ at " << x << ", " << y;
        EXPECT_EQ (differing, 0);
    }
}

// Anti-aliasing is on unless a case asks for whole-pixel edges.
SkPaint paintOf (SkColor colour, bool antiAlias = true)
{
    SkPaint paint;
    paint.setColor (colour);
    paint.setAntiAlias (antiAlias);
    return paint;
}

// A stroking paint with butt caps and miter joins unless the caller picks others.
SkPaint strokeOf (SkColor colour, SkScalar width, SkPaint::Cap cap = SkPaint::kButt_Cap,
                  SkPaint::Join join = SkPaint::kMiter_Join)
{
    SkPaint paint = paintOf (colour);
    paint.setStroke (true);
    paint.setStrokeWidth (width);
    paint.setStrokeCap (cap);
    paint.setStrokeJoin (join);
    return paint;
}

// The Gaussian's cumulative distribution.
double phi (double x) { return 0.5 * std::erfc (-x / std::sqrt (2.0)); }
} // namespace

TEST (SkCanvas, FillsAndStrokes)
{
    // Worked edges: at 10.2, column 10's centre 10.5 lies inside, so it is fully red without
    // anti-aliasing, while column 30's centre 30.5 lies outside. The width-4 stroke on x = 20
    // covers 18..22, so columns 18 and 21 are blue and 17 and 22 are not. The round cap reaches 5
    // past each end: (17.5, 47.5) is 3.5 from (20, 50), but (16.5, 45.5) is 5.7 away. The filled
    // line at y 50.5 covers row 50 only.
    checkPixels ({
        {"non-anti-aliased fill takes whole pixels whose centres are inside",
         1,
         [] (SkCanvas& c) { c.drawRect (SkRect::MakeLTRB (10.2f, 10, 30, 30), paintOf (SK_ColorRED, false)); },
         {{10, 10, kRed}, {29, 29, kRed}, {30, 15, kNone}, {9, 15, kNone}}},
        {"anti-aliased fill covers a half pixel by half",
         1,
         [] (SkCanvas& c) { c.drawRect (SkRect::MakeLTRB (10.5f, 10, 30, 30), paintOf (SK_ColorRED)); },
         {{10, 15, {128, 0, 0, 128}}, {11, 15, kRed}}},
        {"stroke straddles the edge by half its width",
         1,
         [] (SkCanvas& c) { c.drawRect (SkRect::MakeLTRB (20, 20, 60, 60), strokeOf (SK_ColorBLUE, 4)); },
         {{18, 40, kBlue}, {21, 40, kBlue}, {17, 40, kNone}, {22, 40, kNone}, {40, 40, kNone}, {61, 40, kBlue}}},
        {"butt cap stops at the end point",
         1,
         [] (SkCanvas& c) { c.drawLine (20, 50, 60, 50, strokeOf (SK_ColorBLUE, 10)); },
         {{20, 50, kBlue}, {17, 50, kNone}, {62, 50, kNone}, {40, 45, kBlue}, {40, 55, kNone}}},
        {"round cap adds half a circle",
         1,
         [] (SkCanvas& c) { c.drawLine (20, 50, 60, 50, strokeOf (SK_ColorBLUE, 10, SkPaint::kRound_Cap)); },
         {{17, 50, kBlue}, {62, 50, kBlue}, {16, 45, kNone}, {17, 47, kBlue}}},
        {"drawLine strokes even with a fill paint",
         1,
         [] (SkCanvas& c) { c.drawLine (20, 50.5f, 60, 50.5f, paintOf (SK_ColorBLUE)); },
         {{40, 50, kBlue}, {40, 49, kNone}, {40, 51, kNone}}},
        {"miter join fills the corner square",
         1,
         [] (SkCanvas& c)
         { c.drawPath (SkPath().moveTo (20, 20).lineTo (60, 20).lineTo (60, 60), strokeOf (SK_ColorBLUE, 10)); },
         {{64, 16, kBlue}, {40, 20, kBlue}, {60, 40, kBlue}}},
        {"round join leaves the corner round",
         1,
         [] (SkCanvas& c)
         {
             // The miter corner fills the square out to (65, 15). A round join leaves (64.5, 16.5)
             // 5.7 from the corner (60, 20), outside the half-width 5, while (62.5, 18.5) is only
             // 2.9 away.
             c.drawPath (SkPath().moveTo (20, 20).lineTo (60, 20).lineTo (60, 60),
                         strokeOf (SK_ColorBLUE, 10, SkPaint::kButt_Cap, SkPaint::kRound_Join));
         },
         {{64, 16, kNone}, {62, 18, kBlue}}},
        {"winding fills a same-direction inner contour",
         1,
         [] (SkCanvas& c)
         {
             // Both rectangles wind the same way, so the inner square has winding number 2 and
             // stays filled under the default rule.
             SkPath p;
             p.addRect (SkRect::MakeLTRB (10, 10, 90, 90)).addRect (SkRect::MakeLTRB (30, 30, 70, 70));
             c.drawPath (p, paintOf (SK_ColorRED));
         },
         {{50, 50, kRed}, {20, 20, kRed}}},
        {"even-odd leaves a hole",
         1,
         [] (SkCanvas& c)
         {
             SkPath p (SkPathFillType::kEvenOdd);
             p.addRect (SkRect::MakeLTRB (10, 10, 90, 90)).addRect (SkRect::MakeLTRB (30, 30, 70, 70));
             c.drawPath (p, paintOf (SK_ColorRED));
         },
         {{50, 50, kNone}, {20, 20, kRed}}},
        {"winding leaves a hole for an opposite inner contour",
         1,
         [] (SkCanvas& c)
         {
             SkPath p;
             p.addRect (SkRect::MakeLTRB (10, 10, 90, 90));
             // The inner rectangle runs counter-clockwise, so its winding cancels the outer one to
             // 0 and the centre stays empty.
             p.addRect (SkRect::MakeLTRB (30, 30, 70, 70), SkPathDirection::kCCW);
             c.drawPath (p, paintOf (SK_ColorRED));
         },
         {{50, 50, kNone}, {20, 20, kRed}}},
        {"circle",
         1,
         [] (SkCanvas& c) { c.drawCircle (50, 50, 30, paintOf (SK_ColorRED)); },
         {{50, 50, kRed}, {50, 21, kRed}, {25, 25, kNone}, {50, 81, kNone}}},
        {"translate and scale move local coordinates",
         2,
         [] (SkCanvas& c)
         {
             // At scale 2, the local rectangle 0..10 moved by (10, 5) lands on device 20..40
             // across and 10..30 down.
             c.translate (10, 5);
             c.drawRect (SkRect::MakeLTRB (0, 0, 10, 10), paintOf (SK_ColorRED));
         },
         {{20, 10, kRed}, {39, 29, kRed}, {40, 29, kNone}, {19, 15, kNone}}},
        {"concat applies an affine matrix to what follows",
         1,
         [] (SkCanvas& c)
         {
             const SkScalar skew[6] = {1, 0, 1, 1, 0, 0}; // x' = x + y
             c.concat (SkMatrix().setAffine (skew));
             // On row 50 (y 50.5) the skew shifts the rectangle's x 0..10 to 50.5..60.5, so column
             // 55 is inside and column 5 is not.
             c.drawRect (SkRect::MakeLTRB (0, 40, 10, 60), paintOf (SK_ColorRED));
         },
         {{55, 50, kRed}, {5, 50, kNone}}},
    });
}

TEST (SkCanvas, RoundedCorners)
{
    const SkVector oneCorner[4] = {{20, 20}, {0, 0}, {0, 0}, {0, 0}};
    // With radius-10 corners centred at (20, 20), pixel (11, 11) has its centre 12.0 away and is
    // cut, while (14, 14) is only 7.8 away and kept. With the single radius-20 corner, (13, 13) is
    // 23.3 from (30, 30) and cut, while the other three corners stay square.
    checkPixels ({
        {"simple radii cut every corner",
         1,
         [] (SkCanvas& c)
         { c.drawRRect (SkRRect::MakeRectXY (SkRect::MakeLTRB (10, 10, 90, 90), 10, 10), paintOf (SK_ColorRED)); },
         {{11, 11, kNone},
          {88, 11, kNone},
          {88, 88, kNone},
          {11, 88, kNone},
          {20, 10, kRed},
          {10, 20, kRed},
          {14, 14, kRed}}},
        {"per-corner radii cut only the rounded corner",
         1,
         [&oneCorner] (SkCanvas& c)
         {
             SkRRect rr;
             rr.setRectRadii (SkRect::MakeLTRB (10, 10, 90, 90), oneCorner);
             c.drawRRect (rr, paintOf (SK_ColorRED));
         },
         {{13, 13, kNone}, {89, 10, kRed}, {89, 89, kRed}, {10, 89, kRed}}},
        {"stroked rounded rectangle",
         1,
         [] (SkCanvas& c)
         { c.drawRRect (SkRRect::MakeRectXY (SkRect::MakeLTRB (10, 10, 90, 90), 20, 20), strokeOf (SK_ColorBLUE, 2)); },
         {{50, 10, kBlue}, {10, 50, kBlue}, {11, 11, kNone}, {50, 50, kNone}}},
    });
}

// The rectangle's edges at 10.25 map to device 20.5 and 80.5, so column 20 and row 80 carry its
// one-pixel lines. Width 1 at scale 2 spans device 19.5..21.5: row 20 is fully covered and rows 19
// and 21 half, giving 128.
TEST (SkCanvas, HairlineIsOneDevicePixelAtAnyScale)
{
    // At scale 2 the line lies on device row 20 (y = 10.25 local → 20.5 device).
    checkPixels ({
        {"hairline",
         2,
         [] (SkCanvas& c) { c.drawLine (5, 10.25f, 45, 10.25f, strokeOf (SK_ColorBLUE, 0)); },
         {{50, 19, kNone}, {50, 20, kBlue}, {50, 21, kNone}}},
        {"hairline rectangle",
         2,
         [] (SkCanvas& c)
         { c.drawRect (SkRect::MakeLTRB (10.25f, 10.25f, 40.25f, 40.25f), strokeOf (SK_ColorBLUE, 0)); },
         {{19, 50, kNone}, {20, 50, kBlue}, {21, 50, kNone}, {50, 79, kNone}, {50, 80, kBlue}, {50, 81, kNone}}},
        {"width 1 at scale 2 is two device pixels",
         2,
         [] (SkCanvas& c) { c.drawLine (5, 10.25f, 45, 10.25f, strokeOf (SK_ColorBLUE, 1)); },
         {{50, 19, {0, 0, 128, 128}}, {50, 20, kBlue}, {50, 21, {0, 0, 128, 128}}}},
    });
}

TEST (SkCanvas, DashPositions)
{
    // Builds a drawing along y = 50 from x 0 to 100 with a two-interval dash. With fill set, it
    // draws a filled 4-unit-tall rectangle instead of a stroked line.
    const auto dashed = [] (SkScalar on, SkScalar off, SkScalar phase, bool fill)
    {
        return [=] (SkCanvas& c)
        {
            const SkScalar intervals[2] = {on, off};
            SkPaint paint = fill ? paintOf (SK_ColorBLUE) : strokeOf (SK_ColorBLUE, 4);
            paint.setPathEffect (SkDashPathEffect::Make (intervals, 2, phase));
            if (fill)
                c.drawRect (SkRect::MakeLTRB (0, 48, 100, 52), paint);
            else
                c.drawLine (0, 50, 100, 50, paint);
        };
    };
    // With 10 on and 10 off, phase 5 leaves 5 of the first dash: on 0..5, off 5..15, on 15..25.
    // Phase -5 acts as phase 15 and starts 5 into the gap: off 0..5, on 5..15. Intervals 4 and 16
    // put dashes at 0..4 and 20..24. The last case would need 100 / 2e-5 = 5 million dashes.
    checkPixels ({
        {"phase 0 starts on",
         1,
         dashed (10, 10, 0, false),
         {{5, 50, kBlue}, {15, 50, kNone}, {25, 50, kBlue}, {95, 50, kNone}}},
        {"phase 5 starts half way into the first dash",
         1,
         dashed (10, 10, 5, false),
         {{2, 50, kBlue}, {7, 50, kNone}, {17, 50, kBlue}}},
        {"phase -5 counts back from the pattern's end",
         1,
         dashed (10, 10, -5, false),
         {{2, 50, kNone}, {7, 50, kBlue}, {17, 50, kNone}}},
        {"uneven intervals",
         1,
         dashed (4, 16, 0, false),
         {{1, 50, kBlue}, {5, 50, kNone}, {21, 50, kBlue}, {25, 50, kNone}}},
        {"fills are not dashed", 1, dashed (10, 10, 0, true), {{15, 50, kBlue}}},
        {"a million dashes or more draws the path undashed", 1, dashed (1e-5f, 1e-5f, 0, false), {{15, 50, kBlue}}},
    });
}

TEST (SkCanvas, DashFollowsClosedContours)
{
    // The rectangle's contour starts at its top-left corner; the first dash wraps round it.
    checkPixels ({{"closed rectangle",
                   1,
                   [] (SkCanvas& c)
                   {
                       // The 320-unit perimeter holds eight 40-unit periods. With phase 10 the top
                       // edge is on for 0..10, off for 10..30 and on for 30..50. The point (10,
                       // 15) on the left edge is 315 along, which is 325 mod 40 = 5 into the
                       // pattern, so the dash that ends the contour joins the one that starts it.
                       const SkScalar intervals[2] = {20, 20};
                       SkPaint paint = strokeOf (SK_ColorBLUE, 2);
                       paint.setPathEffect (SkDashPathEffect::Make (intervals, 2, 10));
                       c.drawRect (SkRect::MakeLTRB (10, 10, 90, 90), paint);
                   },
                   {{15, 10, kBlue}, {10, 15, kBlue}, {25, 10, kNone}, {45, 10, kBlue}}}});
}

TEST (SkCanvas, DiscreteEffectStaysWithinItsDeviationAndRepeats)
{
    // Each call paints a fresh 200 × 100 raster, so two paintings can be compared byte for byte.
    const auto shaky = [] (uint32_t seed)
    {
        return paintRaster (200, 100, 1,
                            [seed] (SkCanvas& c)
                            {
                                SkPaint paint = strokeOf (SK_ColorBLACK, 0);
                                // Segments of 10 units with vertices moved by up to 6, driven by
                                // the given seed.
                                paint.setPathEffect (SkDiscretePathEffect::Make (10, 6, seed));
                                c.drawLine (10, 50.5f, 190, 50.5f, paint);
                            });
    };
    const Raster first = shaky (1);
    int offLine = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
        {
            if (first.at (x, y).a == 0)
                continue;
            // Vertices move at most 6 across the line; the hairline adds one pixel of coverage.
            ASSERT_LE (std::abs (y - 50), 7) << "x " << x;
            // Counts covered pixels off row 50, which shows the vertices actually moved.
            offLine += y != 50;
        }
    EXPECT_GT (offLine, 20) << "the line was not displaced";
    // The same seed must reproduce the exact bytes, and a different seed must change them.
    EXPECT_EQ (shaky (1).bytes, first.bytes);
    EXPECT_NE (shaky (2).bytes, first.bytes);
}

TEST (SkCanvas, BlurCentreAndSpread)
{
    // A 100-pixel square (device 50..150) blurred by a device sigma, drawn several ways. Expected
    // values come from the exact Gaussian: the sampled kernel (sigma below 8) lands within ±3,
    // the three box passes of large sigmas within ±6.
    struct Case
    {
        std::string name;
        float scale;
        SkRect rect;
        SkScalar sigma;
        bool respectCTM;
        double deviceSigma;
        int tolerance;
    };
    // The second case draws local 25..75 at scale 2, which is device 50..150, and the matrix
    // doubles its sigma of 2.5 to 5. The third passes 5 with respectCTM false, so the matrix
    // leaves it at 5.
    const Case cases[] = {
        {"local sigma at scale 1", 1, SkRect::MakeLTRB (50, 50, 150, 150), 5, true, 5, 3},
        {"local sigma doubled by the matrix", 2, SkRect::MakeLTRB (25, 25, 75, 75), 2.5f, true, 5, 3},
        {"device sigma ignores the matrix", 2, SkRect::MakeLTRB (25, 25, 75, 75), 5, false, 5, 3},
        {"small sigma", 1, SkRect::MakeLTRB (50, 50, 150, 150), 1.5f, true, 1.5, 3},
        {"large sigma", 1, SkRect::MakeLTRB (50, 50, 150, 150), 12, true, 12, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The size is divided by the scale so that every case paints the same 200-pixel device
        // area.
        const Raster raster =
            paintRaster (static_cast<int> (200 / c.scale), static_cast<int> (200 / c.scale), c.scale,
                         [&c] (SkCanvas& canvas)
                         {
                             SkPaint paint = paintOf (SK_ColorBLACK);
                             paint.setMaskFilter (SkMaskFilter::MakeBlur (kNormal_SkBlurStyle, c.sigma, c.respectCTM));
                             canvas.drawRect (c.rect, paint);
                         });
        // The blur is separable, so the expected alpha is the product of two one-dimensional
        // blurred box edges, with row 100 at the square's centre. For example, sigma 5 at x = 50
        // gives phi(0.1) − phi(−19.9) ≈ 0.540, and 255 × 0.540 ≈ 138.
        const auto across = [&c] (int x)
        { return phi ((x + 0.5 - 50) / c.deviceSigma) - phi ((x + 0.5 - 150) / c.deviceSigma); };
        // The columns run from the centre through the edge at 50 to well outside it.
        for (int x : {100, 60, 52, 50, 47, 45, 40, 35, 20})
        {
            SCOPED_TRACE (x);
            const int a = static_cast<int> (std::lround (255.0 * across (x) * across (100)));
            EXPECT_TRUE (pixelNear (raster, x, 100, {0, 0, 0, a}, c.tolerance));
        }
    }
}

TEST (SkCanvas, DropShadowLayer)
{
    // One drop-shadow drawing: the canvas scale, the shadow sigma and the pixels to check.
    struct Case
    {
        std::string name;
        float scale;
        SkScalar sigma;
        std::vector<Probe> probes;
    };
    // A white square (local 20..40) over a black shadow moved by (5, 5) local units.
    const Case cases[] = {
        {"sharp shadow",
         1,
         0,
         {{30, 30, kWhite}, {42, 42, kBlack}, {42, 22, kNone}, {18, 30, kNone}, {44, 44, kBlack}, {46, 46, kNone}}},
        {"offset scales with the matrix",
         2,
         0,
         {{60, 60, kWhite}, {84, 84, kBlack}, {88, 88, kBlack}, {91, 91, kNone}}},
        {"blurred shadow", 1, 3, {{30, 30, kWhite}, {45, 30, {}}, {50, 30, {}}, {35, 47, {}}, {15, 30, {}}}},
    };
    // The blurred shadow's alpha (within ±3 of the exact Gaussian) at pixel centres, for the
    // square 25..45 and sigma 3.
    const auto across = [] (int v) { return phi ((v + 0.5 - 25) / 3) - phi ((v + 0.5 - 45) / 3); };
    // Builds the expected blurred-shadow pixel: channels 0 and alpha 255 × across(x) × across(y).
    const auto shadowAt = [&across] (int x, int y) {
        return Rgba{0, 0, 0, static_cast<int> (std::lround (255.0 * across (x) * across (y)))};
    };
    // In the sharp case the shadow covers 25..45, so (42, 42) and (44, 44) are black while (46,
    // 46) and (42, 22) are empty. At scale 2 the square is device 40..80, and the shadow, moved by
    // 10 device pixels, covers 50..90.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Raster raster = paintRaster (
            100, 100, c.scale,
            [&c] (SkCanvas& canvas)
            {
                SkPaint layer;
                layer.setImageFilter (SkImageFilters::DropShadow (5, 5, c.sigma, c.sigma, SK_ColorBLACK, nullptr));
                // With no bounds given, the layer covers the whole canvas, and the drop-shadow
                // filter applies when restore composites it.
                canvas.saveLayer (nullptr, &layer);
                canvas.drawRect (SkRect::MakeLTRB (20, 20, 40, 40), paintOf (SK_ColorWHITE));
                canvas.restore();
            });
        for (const auto& p : c.probes)
        {
            // In a blurred case, a probe expecting alpha 0 is held to the computed shadow at that
            // pixel within 3. Every other probe, including the white square, is held to its listed
            // colour within 1.
            const bool inShadow = c.sigma > 0 && p.expected.a == 0;
            EXPECT_TRUE (pixelNear (raster, p.x, p.y, inShadow ? shadowAt (p.x, p.y) : p.expected, inShadow ? 3 : 1));
        }
    }
}

TEST (SkCanvas, LinearGradientEndsAndClamping)
{
    const SkPoint ends[2] = {{20.5f, 0}, {80.5f, 0}};
    // Returns a drawing that fills the canvas with a clamped linear gradient from x 20.5 to 80.5.
    // Null positions give evenly spaced stops.
    const auto gradient = [&ends] (std::vector<SkColor> colours, const SkScalar* positions, unsigned alpha)
    {
        return [=] (SkCanvas& c)
        {
            SkPaint paint = paintOf (SK_ColorBLACK);
            paint.setShader (SkGradientShader::MakeLinear (ends, colours.data(), positions,
                                                           static_cast<int> (colours.size()), SkTileMode::kClamp));
            // The paint alpha scales the shader's output, so 128 halves every premultiplied
            // channel.
            paint.setAlpha (alpha);
            c.drawRect (SkRect::MakeLTRB (0, 0, 100, 100), paint);
        };
    };
    // At t = 0.25 from red to blue, the colour is 255 × 0.75 ≈ 191 red and 64 blue. With stops 0,
    // 0.5 and 1, t = 0.2 lies 0.4 of the way from red to green: 153 red, 102 green. Positions −1
    // and 0.5 are pinned to 0 and 0.5, so t = 0.2 gives 153 red and 102 blue, and everything past
    // t = 0.5 is blue.
    static const SkScalar middleStop[3] = {0, 0.5f, 1};
    static const SkScalar outOfRange[2] = {-1, 0.5f};
    // The gradient runs from x = 20.5 to 80.5, so pixel x (centre x + 0.5) is at t = (x − 20) / 60:
    // t = 0.25 at x = 35, t = 0.2 at x = 32.
    checkPixels ({
        {"two stops",
         1,
         gradient ({SK_ColorRED, SK_ColorBLUE}, nullptr, 255),
         {{0, 50, kRed}, {20, 50, kRed}, {99, 50, kBlue}, {80, 50, kBlue}, {35, 50, {191, 0, 64, 255}}}},
        {"three stops at given positions",
         1,
         gradient ({SK_ColorRED, SK_ColorGREEN, SK_ColorBLUE}, middleStop, 255),
         {{50, 50, {0, 255, 0, 255}}, {32, 50, {153, 102, 0, 255}}, {5, 50, kRed}, {95, 50, kBlue}}},
        {"positions are pinned to 0..1",
         1,
         gradient ({SK_ColorRED, SK_ColorBLUE}, outOfRange, 255),
         {{32, 50, {153, 0, 102, 255}}, {50, 50, kBlue}, {5, 50, kRed}}},
        {"paint alpha scales the gradient",
         1,
         gradient ({SK_ColorRED, SK_ColorBLUE}, nullptr, 128),
         {{5, 50, {128, 0, 0, 128}}, {95, 50, {0, 0, 128, 128}}}},
    });
}

TEST (SkCanvas, LayerAlphaAppliesToTheWholeLayer)
{
    // Two overlapping opaque squares in one layer of alpha 128: the overlap is as light as the
    // rest, unlike two squares each drawn at alpha 128.
    const Raster raster = paintRaster (100, 100, 1,
                                       [] (SkCanvas& c)
                                       {
                                           // saveLayerAlpha returns the save count before the
                                           // layer, 1 on a fresh canvas.
                                           EXPECT_EQ (c.saveLayerAlpha (nullptr, 128), 1);
                                           c.drawRect (SkRect::MakeLTRB (10, 10, 60, 60), paintOf (SK_ColorRED));
                                           c.drawRect (SkRect::MakeLTRB (40, 40, 90, 90), paintOf (SK_ColorRED));
                                           // Alpha 128 is applied once, when the layer is
                                           // composited, so the overlap is no darker than the
                                           // rest.
                                           c.restore();
                                       });
    for (const Probe& p : std::vector<Probe>{
             {20, 20, {128, 0, 0, 128}}, {50, 50, {128, 0, 0, 128}}, {80, 80, {128, 0, 0, 128}}, {80, 20, kNone}})
        EXPECT_TRUE (pixelNear (raster, p.x, p.y, p.expected));
}

TEST (SkCanvas, BlendModes)
{
    // Draws a half-transparent red square with the given mode over an opaque blue canvas.
    const auto over = [] (SkBlendMode mode)
    {
        return [mode] (SkCanvas& c)
        {
            c.drawColor (SK_ColorBLUE);
            SkPaint paint = paintOf (SkColorSetARGB (128, 255, 0, 0));
            paint.setBlendMode (mode);
            c.drawRect (SkRect::MakeLTRB (10, 10, 50, 50), paint);
        };
    };
    // Draws an opaque red square into a layer of alpha 128, then composites the layer back with
    // the given mode.
    const auto layerOver = [] (SkBlendMode mode)
    {
        return [mode] (SkCanvas& c)
        {
            c.drawColor (SK_ColorBLUE);
            SkPaint layer;
            layer.setAlpha (128);
            layer.setBlendMode (mode);
            c.saveLayer (nullptr, &layer);
            c.drawRect (SkRect::MakeLTRB (10, 10, 50, 50), paintOf (SK_ColorRED));
            c.restore();
        };
    };
    const Rgba halfRed{128, 0, 0, 128};
    // Source-over gives (128, 0, 0, 128) + blue × (1 − 128/255) = (128, 0, 127, 255). Source mode
    // replaces the destination with half red. A layer restored with source mode replaces the whole
    // canvas, since it has no bounds, so (70, 70), empty in the layer, ends up empty too.
    checkPixels ({
        {"source-over blends", 1, over (SkBlendMode::kSrcOver), {{20, 20, {128, 0, 127, 255}}, {70, 70, kBlue}}},
        {"source replaces", 1, over (SkBlendMode::kSrc), {{20, 20, halfRed}, {70, 70, kBlue}}},
        {"clear empties", 1, over (SkBlendMode::kClear), {{20, 20, kNone}, {70, 70, kBlue}}},
        {"drawColor with source replaces the clip",
         1,
         [] (SkCanvas& c)
         {
             c.drawColor (SK_ColorBLUE);
             // The clip limits drawColor to x 0..50, so (70, 70) keeps its blue.
             c.clipRect (SkRect::MakeLTRB (0, 0, 50, 100));
             c.drawColor (SkColorSetARGB (128, 255, 0, 0), SkBlendMode::kSrc);
         },
         {{20, 20, halfRed}, {70, 70, kBlue}}},
        {"drawColor with clear",
         1,
         [] (SkCanvas& c)
         {
             c.drawColor (SK_ColorBLUE);
             c.drawColor (SK_ColorRED, SkBlendMode::kClear);
         },
         {{20, 20, kNone}}},
        {"a layer restored with source replaces what is under it",
         1,
         layerOver (SkBlendMode::kSrc),
         {{20, 20, halfRed}, {70, 70, kNone}}},
        {"a layer restored with source-over blends",
         1,
         layerOver (SkBlendMode::kSrcOver),
         {{20, 20, {128, 0, 127, 255}}, {70, 70, kBlue}}},
    });
}

TEST (SkCanvas, Clips)
{
    // Clips to x left..50 and y 0..50, then floods the clip with red.
    const auto clipped = [] (SkScalar left, bool antiAlias)
    {
        return [=] (SkCanvas& c)
        {
            c.clipRect (SkRect::MakeLTRB (left, 0, 50, 50), antiAlias);
            c.drawColor (SK_ColorRED);
        };
    };
    // Aliased clips snap their edges to the nearest pixel boundary: 10.3 goes to 10 and 10.7 to
    // 11. Under scale 2 the first clip is device 0..60, and the translated second one is local
    // 10..40, device 20..80, which leaves columns 20..59.
    checkPixels ({
        {"anti-aliased clip keeps edge coverage",
         1,
         clipped (10.5f, true),
         {{9, 5, kNone}, {10, 5, {128, 0, 0, 128}}, {11, 5, kRed}, {49, 49, kRed}, {50, 5, kNone}}},
        {"aliased clip rounds down below a half", 1, clipped (10.3f, false), {{10, 5, kRed}, {9, 5, kNone}}},
        {"aliased clip rounds up above a half", 1, clipped (10.7f, false), {{10, 5, kNone}, {11, 5, kRed}}},
        {"clips intersect under the matrix",
         2,
         [] (SkCanvas& c)
         {
             c.clipRect (SkRect::MakeLTRB (0, 0, 30, 30), true);
             c.translate (10, 10);
             c.clipRect (SkRect::MakeLTRB (0, 0, 30, 30), true);
             c.drawColor (SK_ColorRED);
         },
         {{19, 30, kNone}, {20, 30, kRed}, {59, 30, kRed}, {60, 30, kNone}}},
        {"rounded clip",
         1,
         [] (SkCanvas& c)
         {
             // The centre of pixel (12, 12) is 24.7 from the radius-20 corner centre (30, 30), so
             // it falls outside the clip.
             c.clipRRect (SkRRect::MakeRectXY (SkRect::MakeLTRB (10, 10, 90, 90), 20, 20), true);
             c.drawColor (SK_ColorRED);
         },
         {{12, 12, kNone}, {50, 10, kRed}, {50, 50, kRed}, {91, 50, kNone}}},
        {"restore lifts the clip",
         1,
         [] (SkCanvas& c)
         {
             c.save();
             c.clipRect (SkRect::MakeLTRB (0, 0, 10, 10));
             c.restore();
             c.drawColor (SK_ColorRED);
         },
         {{50, 50, kRed}}},
        {"an empty clip draws nothing",
         1,
         [] (SkCanvas& c)
         {
             // A zero-width clip leaves nothing to draw into.
             c.clipRect (SkRect::MakeLTRB (20, 20, 20, 80));
             c.drawColor (SK_ColorRED);
         },
         {{20, 50, kNone}, {50, 50, kNone}}},
    });
}

TEST (SkCanvas, ConicWeight)
{
    // The filled conic from (10, 90) through (50, 10) to (90, 90) peaks at
    // y = (90 + 2 w 10 + 90) / (2 + 2 w): 63.3 for w = 0.5, 50 for w = 1, 36.7 for w = 2; the
    // first row inside is the first whose centre (row + 0.5) lies below the peak.
    struct Case
    {
        SkScalar weight;
        int firstInsideRow;
    };
    // For w = 2 the peak is at 36.7, so row 36 (centre 36.5) is still above it and row 37 is the
    // first inside.
    const Case cases[] = {{0.5f, 63}, {1, 50}, {2, 37}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.weight);
        const Raster raster = paintRaster (100, 100, 1,
                                           [&c] (SkCanvas& canvas)
                                           {
                                               SkPath path;
                                               path.moveTo (10, 90).conicTo (50, 10, 90, 90, c.weight).close();
                                               canvas.drawPath (path, paintOf (SK_ColorRED, false));
                                           });
        // An empty row just above a filled row pins the peak to within one row.
        EXPECT_TRUE (pixelNear (raster, 50, c.firstInsideRow - 1, kNone));
        EXPECT_TRUE (pixelNear (raster, 50, c.firstInsideRow, kRed));
    }
}

TEST (SkCanvas, SaveCountAndMatrix)
{
    const Raster raster = paintRaster (100, 100, 1,
                                       [] (SkCanvas& c)
                                       {
                                           EXPECT_EQ (c.getSaveCount(), 1);
                                           c.restore(); // nothing to restore: ignored
                                           EXPECT_EQ (c.getSaveCount(), 1);
                                           // save and saveLayerAlpha return the count before they
                                           // push, so the calls read 1, 2 and 3 and the count ends
                                           // at 4.
                                           EXPECT_EQ (c.save(), 1);
                                           c.translate (10, 20);
                                           EXPECT_EQ (c.saveLayerAlpha (nullptr, 255), 2);
                                           c.scale (2, 3);
                                           EXPECT_EQ (c.save(), 3);
                                           EXPECT_EQ (c.getSaveCount(), 4);
                                           // Translate (10, 20) followed by scale (2, 3) maps (1,
                                           // 1) to (10 + 2, 20 + 3).
                                           const SkMatrix m = c.getLocalToDeviceAs3x3();
                                           EXPECT_EQ (m.mapXY (1, 1), SkPoint::Make (12, 23));
                                           // The rectangle 0..5 lands on device x 10..20 and y
                                           // 20..35, so (15, 30) is inside and (22, 30) outside.
                                           c.drawRect (SkRect::MakeLTRB (0, 0, 5, 5), paintOf (SK_ColorRED));
                                           // Going back to count 2 pops both the last save and the
                                           // layer. This drops the scale and keeps the translate
                                           // made before the layer.
                                           c.restoreToCount (2);
                                           EXPECT_EQ (c.getSaveCount(), 2);
                                           EXPECT_EQ (c.getTotalMatrix(), SkMatrix::Translate (10, 20));
                                           // A count below 1 restores every level and leaves the
                                           // identity matrix.
                                           c.restoreToCount (-5);
                                           EXPECT_EQ (c.getSaveCount(), 1);
                                           EXPECT_TRUE (c.getTotalMatrix().isIdentity());
                                       });
    // The rectangle drawn in the layer was composited when the count went back below it.
    EXPECT_TRUE (pixelNear (raster, 15, 30, kRed));
    EXPECT_TRUE (pixelNear (raster, 22, 30, kNone));
}

TEST (SkCanvas, MatrixPersistsBetweenPaintsOfASurface)
{
    // 40 × 40 RGBA pixels at 160 row bytes, exactly four bytes per pixel.
    std::vector<uint8_t> pixels (40 * 40 * 4);
    auto surface = SkSurface::MakeRasterDirect (SkImageInfo::Make (40, 40, kRGBA_8888_SkColorType, kPremul_SkAlphaType),
                                                pixels.data(), 160);
    ASSERT_NE (surface, nullptr);
    // A matrix set through one getCanvas call must still be there through the next.
    surface->getCanvas()->translate (10, 0);
    EXPECT_EQ (surface->getCanvas()->getTotalMatrix(), SkMatrix::Translate (10, 0));
}

TEST (SkCanvas, BrokenGeometryDrawsNothingAndLeavesTheCanvasWorking)
{
    const SkScalar nan = std::nanf ("");
    checkPixels ({
        {"singular matrix, then reset",
         1,
         [] (SkCanvas& c)
         {
             // resetMatrix restores the identity but not the clip, so the blue rectangle is still
             // clipped away.
             c.scale (0, 0);
             c.drawRect (SkRect::MakeLTRB (0, 0, 50, 50), paintOf (SK_ColorRED));
             c.clipRect (SkRect::MakeLTRB (0, 0, 50, 50));
             c.resetMatrix();
             c.drawRect (SkRect::MakeLTRB (0, 0, 50, 50), paintOf (SK_ColorBLUE));
         },
         // A clip under a singular matrix is empty, so nothing is drawn after it either.
         {{10, 10, kNone}}},
        {"singular matrix inside a save",
         1,
         [] (SkCanvas& c)
         {
             c.save();
             c.scale (0, 1);
             c.drawRect (SkRect::MakeLTRB (0, 0, 50, 50), paintOf (SK_ColorRED));
             // restore brings back the matrix from before scale (0, 1), so the blue rectangle
             // draws normally.
             c.restore();
             c.drawRect (SkRect::MakeLTRB (0, 0, 50, 50), paintOf (SK_ColorBLUE));
         },
         {{10, 10, kBlue}}},
        {"non-finite points",
         1,
         [nan] (SkCanvas& c)
         {
             // The path through a NaN point and the circle with a NaN centre both draw nothing,
             // and the blue rectangle after them still draws.
             c.drawPath (SkPath().moveTo (0, 0).lineTo (nan, 50).lineTo (50, 50), paintOf (SK_ColorRED));
             c.drawCircle (nan, 10, 5, paintOf (SK_ColorRED));
             c.drawRect (SkRect::MakeLTRB (60, 60, 70, 70), paintOf (SK_ColorBLUE));
         },
         {{40, 45, kNone}, {65, 65, kBlue}}},
        {"non-finite translation",
         1,
         [nan] (SkCanvas& c)
         {
             // With a NaN translation the rectangle draws nothing at all.
             c.translate (nan, 0);
             c.drawRect (SkRect::MakeLTRB (0, 0, 50, 50), paintOf (SK_ColorRED));
         },
         {{10, 10, kNone}}},
    });
}

TEST (SkCanvas, InvalidEffectValuesGiveNull)
{
    const SkScalar inf = INFINITY, nan = NAN;
    const SkScalar odd[3] = {1, 2, 3}, negative[2] = {5, -1}, zero[2] = {0, 0}, notANumber[2] = {nan, 1},
                   infinite[2] = {inf, 1}, good[2] = {5, 5};
    const SkPoint ends[2] = {{0, 0}, {10, 0}}, brokenEnds[2] = {{nan, 0}, {10, 0}};
    const SkColor colours[2] = {SK_ColorRED, SK_ColorBLUE};
    struct Case
    {
        std::string name;
        bool made;
    };
    // Each factory runs while the array is built; the loop then checks only that every one
    // returned null.
    const Case cases[] = {
        {"dash, odd count", SkDashPathEffect::Make (odd, 3, 0) != nullptr},
        {"dash, no intervals", SkDashPathEffect::Make (good, 0, 0) != nullptr},
        {"dash, negative interval", SkDashPathEffect::Make (negative, 2, 0) != nullptr},
        {"dash, zero sum", SkDashPathEffect::Make (zero, 2, 0) != nullptr},
        {"dash, NaN interval", SkDashPathEffect::Make (notANumber, 2, 0) != nullptr},
        {"dash, infinite interval", SkDashPathEffect::Make (infinite, 2, 0) != nullptr},
        {"dash, infinite phase", SkDashPathEffect::Make (good, 2, inf) != nullptr},
        {"discrete, zero segment", SkDiscretePathEffect::Make (0, 1) != nullptr},
        {"discrete, negative segment", SkDiscretePathEffect::Make (-3, 1) != nullptr},
        {"discrete, NaN segment", SkDiscretePathEffect::Make (nan, 1) != nullptr},
        {"discrete, infinite deviation", SkDiscretePathEffect::Make (3, inf) != nullptr},
        {"blur, zero sigma", SkMaskFilter::MakeBlur (kNormal_SkBlurStyle, 0) != nullptr},
        {"blur, negative sigma", SkMaskFilter::MakeBlur (kNormal_SkBlurStyle, -1) != nullptr},
        {"blur, NaN sigma", SkMaskFilter::MakeBlur (kNormal_SkBlurStyle, nan) != nullptr},
        {"blur, infinite sigma", SkMaskFilter::MakeBlur (kNormal_SkBlurStyle, inf) != nullptr},
        {"shadow, negative sigma", SkImageFilters::DropShadow (0, 0, -1, 1, SK_ColorBLACK, nullptr) != nullptr},
        {"shadow, NaN offset", SkImageFilters::DropShadow (nan, 0, 1, 1, SK_ColorBLACK, nullptr) != nullptr},
        {"shadow, infinite sigma", SkImageFilters::DropShadow (0, 0, 1, inf, SK_ColorBLACK, nullptr) != nullptr},
        {"gradient, no colours",
         SkGradientShader::MakeLinear (ends, colours, nullptr, 0, SkTileMode::kClamp) != nullptr},
        {"gradient, NaN point",
         SkGradientShader::MakeLinear (brokenEnds, colours, nullptr, 2, SkTileMode::kClamp) != nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (c.made);
    }

    // A negative dash phase, a negative discrete deviation and a shadow with zero sigma are all
    // accepted. For the blur entry, radius 0 must convert to a sigma that MakeBlur turns down.
    const Case valid[] = {
        {"dash", SkDashPathEffect::Make (good, 2, -7) != nullptr},
        {"dash with a zero interval", SkDashPathEffect::Make (odd, 2, 0) != nullptr},
        {"discrete with a negative deviation", SkDiscretePathEffect::Make (3, -1) != nullptr},
        {"blur", SkMaskFilter::MakeBlur (kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma (0)) == nullptr},
        {"sharp shadow", SkImageFilters::DropShadow (1, 1, 0, 0, SK_ColorBLACK, nullptr) != nullptr},
        {"gradient", SkGradientShader::MakeLinear (ends, colours, nullptr, 2, SkTileMode::kClamp) != nullptr},
    };
    for (const auto& c : valid)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (c.made);
    }
    // Radius 3 converts to 0.57735 × 3 + 0.5 ≈ 2.232.
    EXPECT_FLOAT_EQ (SkBlurMask::ConvertRadiusToSigma (3), 0.57735f * 3 + 0.5f);
}

TEST (SkSurface, MakeRasterDirectRejectsBadSizesAndFormats)
{
    // The 16-byte alignment keeps pixels itself aligned and makes pixels + 1 certainly misaligned.
    alignas (16) static uint8_t pixels[64 * 64 * 4 + 8];
    struct Case
    {
        std::string name;
        SkImageInfo info;
        void* pixels;
        size_t rowBytes;
        bool made;
    };
    const auto info = [] (int w, int h, SkColorType ct = kRGBA_8888_SkColorType, SkAlphaType at = kPremul_SkAlphaType)
    { return SkImageInfo::Make (w, h, ct, at); };
    // Row bytes must hold at least width × 4 and be a multiple of 4. So 252 is below 64 × 4 = 256,
    // and 242 is not a multiple of 4. A row of 256 bytes for a 60-pixel row is padding and is
    // accepted.
    const Case cases[] = {
        {"RGBA", info (64, 64), pixels, 256, true},
        {"BGRA with padded rows", info (60, 60, kBGRA_8888_SkColorType), pixels, 256, true},
        {"zero width", info (0, 64), pixels, 256, false},
        {"negative height", info (64, -1), pixels, 256, false},
        {"too large for Cairo", info (40000, 1), pixels, 160000, false},
        {"row shorter than the width", info (64, 64), pixels, 252, false},
        {"row not a whole number of pixels", info (60, 60), pixels, 242, false},
        {"no pixels", info (64, 64), nullptr, 256, false},
        {"misaligned pixels", info (60, 60), pixels + 1, 240, false},
        {"unknown colour type", info (64, 64, kUnknown_SkColorType), pixels, 256, false},
        {"unpremultiplied", info (64, 64, kRGBA_8888_SkColorType, kUnpremul_SkAlphaType), pixels, 256, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto surface = SkSurface::MakeRasterDirect (c.info, c.pixels, c.rowBytes);
        EXPECT_EQ (surface != nullptr, c.made);
        if (surface != nullptr)
        {
            EXPECT_NE (surface->getCanvas(), nullptr);
        }
    }
}

TEST (SkSurface, ByteOrderEndToEnd)
{
    // Colour 0xff204080: R 0x20, G 0x40, B 0x80. Each surface must hold it in its own byte order,
    // blend with what the caller wrote there, and leave the caller's other pixels alone.
    struct Case
    {
        SkColorType type;
        uint8_t drawn[4];
        uint8_t callerRed[4];
    };
    const Case cases[] = {
        {kRGBA_8888_SkColorType, {0x20, 0x40, 0x80, 0xff}, {0xff, 0, 0, 0xff}},
        {kBGRA_8888_SkColorType, {0x80, 0x40, 0x20, 0xff}, {0, 0, 0xff, 0xff}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        // The surface is 8 × 4 pixels at 32 bytes a row, and pixel (x, y) starts at byte y × 32 +
        // x × 4. So (4, 0) is byte 16 and (7, 3) byte 124 = 31 × 4.
        std::vector<uint8_t> pixels (8 * 4 * 4, 0);
        auto surface =
            SkSurface::MakeRasterDirect (SkImageInfo::Make (8, 4, c.type, kPremul_SkAlphaType), pixels.data(), 32);
        ASSERT_NE (surface, nullptr);
        // Pixel (0, 0) drawn; pixels (4, 0) and (7, 3) written by the caller as opaque red.
        std::copy (c.callerRed, c.callerRed + 4, pixels.begin() + 16);
        std::copy (c.callerRed, c.callerRed + 4, pixels.begin() + 31 * 4);
        SkCanvas& canvas = *surface->getCanvas();
        canvas.drawRect (SkRect::MakeXYWH (0, 0, 1, 1), paintOf (0xff204080, false));
        // Half-transparent blue over the caller's red gives (0, 0, 128, 128) + red × 127/255 =
        // (127, 0, 128, 255). This comes out only if the surface reads the caller's red in its own
        // byte order.
        canvas.drawRect (SkRect::MakeXYWH (4, 0, 1, 1), paintOf (SkColorSetARGB (128, 0, 0, 255), false));

        EXPECT_EQ (std::vector<uint8_t> (pixels.begin(), pixels.begin() + 4),
                   std::vector<uint8_t> (c.drawn, c.drawn + 4));
        // The raster reads the bytes in the case's colour type, so one RGBA expectation serves
        // both byte orders.
        const Raster raster{8, 4, c.type, pixels};
        EXPECT_TRUE (pixelNear (raster, 4, 0, {127, 0, 128, 255}));
        EXPECT_EQ (std::vector<uint8_t> (pixels.begin() + 31 * 4, pixels.end()),
                   std::vector<uint8_t> (c.callerRed, c.callerRed + 4));
    }
}

TEST (SkSurface, DrawOntoAnotherCanvas)
{
    // A 2 × 1 source (red, blue) drawn ten times enlarged.
    const auto drawSource = [] (SkColorType sourceType, SkFilterMode filter, unsigned alpha)
    {
        return [=] (SkCanvas& c)
        {
            // The source's pixels live only inside this drawing, and the source is drawn before
            // they go out of scope.
            std::vector<uint8_t> pixels (8, 0);
            auto source = SkSurface::MakeRasterDirect (SkImageInfo::Make (2, 1, sourceType, kPremul_SkAlphaType),
                                                       pixels.data(), 8);
            source->getCanvas()->drawRect (SkRect::MakeXYWH (0, 0, 1, 1), paintOf (SK_ColorRED, false));
            source->getCanvas()->drawRect (SkRect::MakeXYWH (1, 0, 1, 1), paintOf (SK_ColorBLUE, false));
            c.scale (10, 10);
            SkPaint paint;
            paint.setAlpha (alpha);
            // At scale 10 the 2 × 1 source placed at (2, 3) covers device x 20..40 and y 30..40:
            // red from 20 to 30, blue from 30 to 40.
            source->draw (&c, 2, 3, SkSamplingOptions (filter), &paint);
        };
    };
    // With linear filtering, sample points beyond the outer texel centres keep the edge texel's
    // colour, so pixels 20 and 39 stay pure red and pure blue.
    checkPixels ({
        {"RGBA source, nearest",
         1,
         drawSource (kRGBA_8888_SkColorType, SkFilterMode::kNearest, 255),
         {{25, 35, kRed},
          {29, 35, kRed},
          {30, 35, kBlue},
          {39, 39, kBlue},
          {19, 35, kNone},
          {40, 35, kNone},
          {25, 40, kNone}}},
        {"BGRA source, nearest",
         1,
         drawSource (kBGRA_8888_SkColorType, SkFilterMode::kNearest, 255),
         {{25, 35, kRed}, {30, 35, kBlue}}},
        {"linear blends across the middle",
         1,
         drawSource (kRGBA_8888_SkColorType, SkFilterMode::kLinear, 255),
         // Pixel 27 samples the source at x 0.75 (a quarter of the way to the blue texel's centre), 32 at 1.25.
         {{27, 35, {191, 0, 64, 255}}, {32, 35, {64, 0, 191, 255}}, {20, 35, kRed}, {39, 35, kBlue}}},
        {"paint alpha",
         1,
         drawSource (kRGBA_8888_SkColorType, SkFilterMode::kNearest, 128),
         {{25, 35, {128, 0, 0, 128}}, {35, 35, {0, 0, 128, 128}}}},
    });
}
