// Cost of the drawing document: loading the embedded document (expanding and parsing, once per
// document life; goal 30 ms) and drawing the window background "bg" at 732 × 388 (goal 3 ms), in
// the light and the dark theme, on the generated artwork in resources/KVDrawing.json.gz.

#include "framework/ui/canvas/surface/SkSurface.h"
#include "framework/ui/text/drawings/KVDrawingJSON.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace juce;
namespace sk = corvane::sk;

namespace
{
void BM_LoadEmbeddedDocument (benchmark::State& state)
{
    for (auto _ : state)
    {
        KVDrawingJSON drawings;
        benchmark::DoNotOptimize (drawings.getDocument().get());
    }
}

void BM_DrawBackground (benchmark::State& state)
{
    constexpr int width = 732, height = 388;
    KVDrawingJSON drawings;
    const auto background = drawings.readBackground (false, static_cast<int> (state.range (0)), {});

    std::vector<uint32_t> pixels (static_cast<size_t> (width * height));
    auto surface = sk::SkSurface::MakeRasterDirect (
        sk::SkImageInfo::Make (width, height, sk::kBGRA_8888_SkColorType, sk::kPremul_SkAlphaType), pixels.data(),
        static_cast<size_t> (width) * 4);

    for (auto _ : state)
    {
        background.draw (surface->getCanvas());
        benchmark::DoNotOptimize (pixels.data());
    }

    state.counters["elements"] = static_cast<double> (background.elements.size());
}
} // namespace

BENCHMARK (BM_LoadEmbeddedDocument)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DrawBackground)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
