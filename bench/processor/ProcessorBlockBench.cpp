// The whole processor as a host drives it: KVXAudioProcessor::processBlock at the product's
// default settings, 48 kHz, stereo in and out with a stereo sidechain, 512-frame blocks. Arg 0:
// no MIDI; arg 1: one mapped controller message per block, so every block also sets a parameter
// from MIDI and posts the MIDI change notice to the message thread. HostPathBench measures the
// DSP host alone; this one adds the processor's own path (queues, MIDI, parameter routing,
// copies in and out, posting to the message thread).

#include "framework/processor/audio/KVXAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 512;

void ProcessorBlock (benchmark::State& state)
{
    const bool withMidi = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI gui;

    // No preset files: the benchmark never reads the user's own presets.
    juce::KVXAudioProcessor processor (std::vector<juce::KVXPresetFile>{});

    auto layout = processor.getBusesLayout();
    layout.inputBuses.set (0, juce::AudioChannelSet::stereo());
    layout.outputBuses.set (0, juce::AudioChannelSet::stereo());
    layout.inputBuses.set (1, juce::AudioChannelSet::stereo());
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    if (withMidi)
    {
        // Controller 7 moves the threshold, as a stored MIDI map would have it.
        juce::XmlElement root ("MYPLUGINSETTINGS");
        root.createNewChildElement ("PluginState")->setAttribute ("MidiMap", "[[[1,7],1]]");
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (root, blob);
        processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    }

    juce::AudioBuffer<float> input (4, blockSize);

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (c, i, 0.8f * static_cast<float> (std::sin (0.013 * i + c)));

    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;
    int step = 0;

    for (auto _ : state)
    {
        // The copy and the MIDI message cost well under 1 % of a block.
        buffer.makeCopyOf (input, true);
        midi.clear();

        if (withMidi)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 60 + (step++ % 8)), 100);

        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
        benchmark::ClobberMemory();
    }

    state.counters["ns/frame"] = benchmark::Counter (double (blockSize) * double (state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (ProcessorBlock)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
