// The editor timer's work for the parameter controls when nothing changed: `updateAnimations` of
// all 22 controls, shown in a window, with every animation settled. Goal: under 10 µs per frame.
// Run it under xvfb-run -a: the controls must be on the display to count as shown.

#include "framework/ui/controls/KVXBlankControl.h"

#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/GLTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace juce;

namespace
{
void BM_IdleFrameOfAllControls (benchmark::State& state)
{
    corvane_ui_test::ControlTestProcessor processor;
    Component window;
    window.setBounds (0, 0, 732, 388);
    std::vector<std::unique_ptr<KVXControl>> controls;

    for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
    {
        auto control = std::make_unique<KVXBlankControl> (&processor.parameter (i), i);
        const auto& b = control->getDescriptor().bounds;
        control->setBounds (int (b.x), int (b.y), int (b.width), int (b.height));
        window.addAndMakeVisible (*control);
        controls.push_back (std::move (control));
    }

    window.addToDesktop (0);
    window.setVisible (true);

    // Settle every slot as the drawing thread does: a started slot runs one frame past its end.
    std::vector<uint8_t> pixels (size_t (732 * 388 * 4));
    const auto info = corvane::sk::SkImageInfo::Make (732, 388, corvane::sk::kRGBA_8888_SkColorType,
                                                      corvane::sk::kPremul_SkAlphaType);
    auto surface = corvane::sk::SkSurface::MakeRasterDirect (info, pixels.data(), 732 * 4);

    for (int frame = 0; frame < 3; ++frame)
        for (auto& control : controls)
        {
            control->updateAnimations (false);
            control->getPainter().paint (surface->getCanvas());
        }

    for (auto& control : controls)
        control->updateAnimations (false);

    int repainted = 0;

    for (auto _ : state)
        for (auto& control : controls)
            repainted += control->updateAnimations (false) ? 1 : 0;

    if (repainted != 0)
        state.SkipWithError ("a control repainted in an idle frame");
}
} // namespace

BENCHMARK (BM_IdleFrameOfAllControls)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    const WindowManagerAtoms atoms;
    ScopedJuceInitialiser_GUI juceGui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
