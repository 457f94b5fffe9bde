// Cost of painting a typical control with the canvas adapter: a rounded-rectangle fill and stroke,
// a value arc and a tick mark into a 200 × 100 layer, at display scales 1 and 2, in both byte
// orders (RGBA pays for the byte swaps around each call).

#include "framework/ui/canvas/surface/SkSurface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace corvane::sk;

namespace
{
void paintControl (SkCanvas& canvas)
{
    canvas.drawColor (SK_ColorTRANSPARENT, SkBlendMode::kSrc);
    const SkRRect body = SkRRect::MakeRectXY (SkRect::MakeLTRB (4, 4, 196, 96), 8, 8);
    SkPaint fill;
    fill.setAntiAlias (true);
    fill.setColor (0xff2a2f36);
    canvas.drawRRect (body, fill);

    SkPaint outline;
    outline.setAntiAlias (true);
    outline.setStroke (true);
    outline.setStrokeWidth (1.5f);
    outline.setColor (0xff5b6470);
    canvas.drawRRect (body, outline);

    SkPath arc;
    arc.moveTo (60, 70).conicTo (60, 30, 100, 30, std::sqrt (0.5f)).conicTo (140, 30, 140, 70, std::sqrt (0.5f));
    SkPaint value = outline;
    value.setStrokeWidth (4);
    value.setStrokeCap (SkPaint::kRound_Cap);
    value.setColor (0xff47b4ff);
    canvas.drawPath (arc, value);

    SkPaint tick = outline;
    tick.setColor (SK_ColorWHITE);
    canvas.drawLine (100, 50, 128, 36, tick);
}

void BM_PaintControl (benchmark::State& state)
{
    const float scale = static_cast<float> (state.range (0));
    const auto colorType = state.range (1) == 0 ? kRGBA_8888_SkColorType : kBGRA_8888_SkColorType;
    const int w = static_cast<int> (200 * scale), h = static_cast<int> (100 * scale);
    std::vector<uint32_t> pixels (static_cast<size_t> (w * h));
    auto surface = SkSurface::MakeRasterDirect (SkImageInfo::Make (w, h, colorType, kPremul_SkAlphaType), pixels.data(),
                                                static_cast<size_t> (w) * 4);
    SkCanvas& canvas = *surface->getCanvas();
    canvas.scale (scale, scale);
    for (auto _ : state)
    {
        paintControl (canvas);
        benchmark::DoNotOptimize (pixels.data());
    }
}
} // namespace

BENCHMARK (BM_PaintControl)->ArgNames ({"scale", "bgra"})->Args ({1, 0})->Args ({1, 1})->Args ({2, 0})->Args ({2, 1});
