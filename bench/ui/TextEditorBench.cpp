// One keystroke in a 60-character text field as the message thread pays for it: the key handled,
// the text changed, a new one-line paragraph shaped and laid out, the scroll and caret worked out
// and the painter's record published. Goal: ≤ 150 µs per keystroke. Run under a display
// (`LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a build/bench/TextEditorBench`): the field is a JUCE component.

#include "framework/ui/widgets/text/KVXTextEditor.h"

#include <benchmark/benchmark.h>

namespace
{
void keystrokeInSixtyCharacterField (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto field = std::make_shared<juce::KVXTextEditor>();
    field->setBounds (0, 0, 240, 26);
    field->setText ("Mastering chain for the late-night mix, gentle release 0.4 s");
    field->moveCaretTo (30, false);

    const juce::KeyPress typeX ('x', juce::ModifierKeys(), 'x');
    const juce::KeyPress backspace (juce::KeyPress::backspaceKey, juce::ModifierKeys(), 8);

    // Typing a character and deleting it again are both keystrokes of the same work, and keep the
    // field at 60 characters without pausing the clock.
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (field->keyPressed (typeX));
        benchmark::DoNotOptimize (field->keyPressed (backspace));
    }

    state.counters["per keystroke"] = benchmark::Counter (static_cast<double> (state.iterations()) * 2.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (keystrokeInSixtyCharacterField)->Unit (benchmark::kMicrosecond);
} // namespace
