// The editor timer's work for the parameter controls when nothing changed: `updateAnimations` of
// all 22 controls, each of the kind the editor builds for it, shown in a window, with every
// animation settled. Goal: under 10 µs per frame.
// A drag frame of the Threshold slider: one `mouseDrag`, `updateAnimations` rebuilding the value
// text and placing the handle, and the slider painted at scale 2. Goal: under 0.5 ms per frame.
// Run it under xvfb-run -a: the controls must be on the display to count as shown.

#include "framework/ui/controls/KVXBlankControl.h"
#include "framework/ui/controls/KVXIndexedControl.h"
#include "framework/ui/controls/KVXNumberControl.h"
#include "framework/ui/controls/KVXSlider.h"
#include "framework/ui/controls/KVXToggle.h"

#include "tests/ui/ControlTestSupport.h"
#include "tests/ui/GLTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace juce;

namespace
{
/** The control the editor builds for a parameter, by its descriptor's control type; null for a
    type that has none here (the product's table has no range control). */
std::unique_ptr<KVXControl> makeProductControl (KVXAudioParameter& parameter, unsigned index)
{
    const auto& d = QNTControlTable::descriptor (index);

    switch (d.controlStyle)
    {
        case 0:
            if (d.rangePartner >= 0)
                return nullptr;

            return std::make_unique<KVXSlider> (&parameter, index, 0, unsigned (d.trackLength));
        case 1:
        case 2:
        case 3:
        case 13:
            return std::make_unique<KVXIndexedControl> (&parameter, index);
        case 6:
            return std::make_unique<KVXNumberControl> (&parameter, index);
        case 7:
        case 8:
        {
            std::vector<Rectangle<float>> states;

            for (const auto& r : d.choiceHitAreas)
                states.emplace_back (r.x, r.y, r.width, r.height);

            return std::make_unique<KVXToggle> (&parameter, index, states);
        }
        case 11:
            return std::make_unique<KVXBlankControl> (&parameter, index);
        default:
            return nullptr;
    }
}

void BM_IdleFrameOfAllControls (benchmark::State& state)
{
    corvane_ui_test::ControlTestProcessor processor;
    Component window;
    window.setBounds (0, 0, 732, 388);
    std::vector<std::unique_ptr<KVXControl>> controls;

    for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
    {
        auto control = makeProductControl (processor.parameter (i), i);

        if (control == nullptr)
        {
            state.SkipWithError ("a parameter without a control of its own");
            return;
        }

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
void BM_DragFrameOfTheSlider (benchmark::State& state)
{
    corvane_ui_test::ControlTestProcessor processor;
    const auto index = QNT0007Parameters::threshold;
    auto& parameter = processor.parameter (index);
    const auto& d = QNTControlTable::descriptor (index);
    KVXSlider slider (&parameter, index, 0, unsigned (d.trackLength));
    Component window;
    window.setBounds (0, 0, int (d.bounds.width), int (d.bounds.height));
    slider.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (slider);
    window.addToDesktop (0);
    window.setVisible (true);

    const int width = int (d.bounds.width) * 2, height = int (d.bounds.height) * 2;
    std::vector<uint8_t> pixels (size_t (width * height * 4));
    const auto info = corvane::sk::SkImageInfo::Make (width, height, corvane::sk::kRGBA_8888_SkColorType,
                                                      corvane::sk::kPremul_SkAlphaType);
    auto surface = corvane::sk::SkSurface::MakeRasterDirect (info, pixels.data(), size_t (width) * 4);
    auto* canvas = surface->getCanvas();
    canvas->scale (2.0f, 2.0f);

    // Press on the handle at 0 dB, then drag up and down over the upper half of the range.
    const auto x = d.bodyOffset.x + d.bodySize.width / 2, top = d.bodyOffset.y;
    slider.mouseDown (corvane_ui_test::mouseEvent (slider, {x, top}, 0, 1, 1000));
    int64_t t = 1000;
    int step = 0;

    for (auto _ : state)
    {
        const auto y = top + float ((step++ % 100) + 1);
        slider.mouseDrag (corvane_ui_test::mouseEvent (slider, {x, y}, 0, 1, t += 16, true));

        // The editor's timer pushes the value the drag set.
        float value = 0.0f, previous = 0.0f;

        if (parameter.consumeUIChange (value, previous))
            slider.setNormalisedValue (value);

        slider.updateAnimations (false);
        canvas->drawColor (0, corvane::sk::SkBlendMode::kSrc);
        slider.getPainter().paint (canvas);
    }

    slider.mouseUp (corvane_ui_test::mouseEvent (slider, {x, top}, 0, 1, t + 16, true));
}
} // namespace

BENCHMARK (BM_IdleFrameOfAllControls)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DragFrameOfTheSlider)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    const WindowManagerAtoms atoms;
    ScopedJuceInitialiser_GUI juceGui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
