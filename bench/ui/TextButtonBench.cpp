// One frame's painting of a text button (100 × 24 points at pixel scale 2, a label in the
// installed text font, rounded background with outline). Goal: at most 50 µs for the button at
// rest. The hovered variants add the frames of a state change (the pop draws the text at a new
// scale every frame) and the content's drop shadow (a blurred layer), which only some owners ask
// for. Run it under xvfb-run -a, as JUCE opens the display.

#include "framework/ui/canvas/surface/SkSurface.h"
#include "framework/ui/widgets/text/KVXTextButton.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace juce;
using namespace corvane::sk;

namespace
{
/** A button as a toolbar makes it, and a layer raster to paint it into. */
struct ButtonFrame
{
    ButtonFrame()
    {
        button.setSize (width, height);
        button.setText ("Presets", KVXFont (0, 0xFFE0E0E0, 1, 0xFF111111, 0, 13.0f), false);
        button.scaffold->setColour (0, 0xFF30343C);
        button.scaffold->setColour (1, 0xFF50545C);
        button.scaffold->bounds = {0, 0, width, height};

        auto& data = button.getPainter().mover.writerData;
        data.shape = 1;
        data.outline = true;
        button.getPainter().mover.publish();

        const auto info =
            SkImageInfo::Make (width * scale, height * scale, kRGBA_8888_SkColorType, kPremul_SkAlphaType);
        surface = SkSurface::MakeRasterDirect (info, pixels.data(), static_cast<size_t> (width * scale) * 4);
    }

    void paint()
    {
        auto* canvas = surface->getCanvas();
        canvas->save();
        canvas->drawColor (0x00000000, SkBlendMode::kSrc);
        canvas->scale (scale, scale);
        button.getPainter().paint (canvas);
        canvas->restore();
    }

    static constexpr int width = 100, height = 24, scale = 2;
    KVXTextButton button{1, 2};
    std::vector<uint8_t> pixels = std::vector<uint8_t> (static_cast<size_t> (width * scale * height * scale) * 4);
    sk_sp<SkSurface> surface;
};

void BM_PaintTextButtonAtRest (benchmark::State& state)
{
    ButtonFrame frame;

    for (auto _ : state)
    {
        frame.paint();
        benchmark::DoNotOptimize (frame.pixels.data());
    }
}

void BM_PaintTextButtonHovered (benchmark::State& state)
{
    ButtonFrame frame;
    auto& painter = frame.button.getPainter();
    painter.mover.writerData.shadow = state.range (0) != 0;
    painter.mover.writerData.hovered = true;
    painter.mover.publish();
    auto& change = painter.animations[0];
    change.settledStart = false;

    for (auto _ : state)
    {
        if (state.range (1) != 0 && !change.isRunning())
            frame.button.setState (1 - frame.button.getState(), true);

        frame.paint();
        benchmark::DoNotOptimize (frame.pixels.data());
    }
}
} // namespace

BENCHMARK (BM_PaintTextButtonAtRest)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PaintTextButtonHovered)
    ->ArgNames ({"shadow", "pop"})
    ->Args ({0, 1})
    ->Args ({1, 0})
    ->Args ({1, 1})
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The installed text font, from the source tree, in a data home of this run.
    const auto home = File::createTempFile ("text-button-bench");
    const auto assets = home.getChildFile ("Quintrel/.assets");
    assets.createDirectory();
    File (CORVANE_FONTS_DIR)
        .getChildFile ("RobotoFlex-latin-standard.ttf")
        .copyFileTo (assets.getChildFile (".textv.1"));
    setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        ScopedJuceInitialiser_GUI juceGui;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return result;
}
