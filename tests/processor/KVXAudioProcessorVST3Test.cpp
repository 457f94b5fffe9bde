#include "processor/AudioThreadProbe.h"
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"
#include "processor/VST3TestSupport.h"

#include "framework/processor/KVXAudioProcessor.h"
#include "product/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** JUCE's own VST3 hosting, loading the built bundle. */
class VST3Test : public ::testing::Test
{
protected:
    VST3Test () { useTemporaryHome(); }

    std::unique_ptr<juce::AudioPluginInstance> load () { return corvane_vst3_test::loadBundle (rate, blockSize); }

    static void fill (juce::AudioBuffer<float>& buffer, int offset)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.8f * static_cast<float> (std::sin (0.02 * (offset + i) + c)));
    }

    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F (VST3Test, BuiltPluginShowsTheProcessorThroughTheFormatBoundary)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Corvane Limiter");

    const auto& parameters = plugin->getParameters();
    int named = 0;

    for (auto* p : parameters)
        for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
            named += p->getName (100) == QNT0007Parameters::descriptor (i).name ? 1 : 0;

    EXPECT_EQ (named, 22);

    // The same processor built directly is the reference for latency and audio.
    juce::KVXAudioProcessor direct;
    AUStyleHost directHost (direct);
    ASSERT_TRUE (directHost.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    directHost.prepare (rate, blockSize);

    auto layout = plugin->getBusesLayout();
    ASSERT_GE (layout.inputBuses.size(), 1);
    plugin->prepareToPlay (rate, blockSize);

    // JUCE's VST3 hosting reads the latency before it activates the component, which is when
    // JUCE's VST3 wrapper prepares the processor: the first value comes with the wrapper's restart
    // request, from the plug-in's own message thread.
    AUStyleHost::pumpUntil ([&] { return plugin->getLatencySamples() == direct.getLatencySamples(); });
    EXPECT_EQ (plugin->getLatencySamples(), direct.getLatencySamples());

    const int channels = std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 4);

    bool matched = true;
    bool nonSilent = false;

    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> viaPlugin (channels, blockSize);
        juce::AudioBuffer<float> viaDirect (4, blockSize);
        fill (viaPlugin, block * blockSize);
        fill (viaDirect, block * blockSize);

        juce::MidiBuffer midi;
        plugin->processBlock (viaPlugin, midi);
        directHost.render (viaDirect);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                matched = matched && std::abs (viaPlugin.getSample (c, i) - viaDirect.getSample (c, i)) < 1.0e-6f;
                nonSilent = nonSilent || viaPlugin.getSample (c, i) != 0.0f;
            }
    }

    EXPECT_TRUE (matched);
    EXPECT_TRUE (nonSilent);

    // State saved through the format restores into a second instance.
    auto* threshold = parameters[static_cast<int> (QNT0007Parameters::threshold)];
    threshold->setValueNotifyingHost (0.125f);
    const auto changed = threshold->getValue();
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin->releaseResources();

    auto second = load();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second->getParameters()[static_cast<int> (QNT0007Parameters::threshold)]->getValue(), changed);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    auto* restored = second->getParameters()[static_cast<int> (QNT0007Parameters::threshold)];
    AUStyleHost::pumpUntil ([&] { return restored->getValue() == changed; });
    EXPECT_EQ (restored->getValue(), changed);
}

TEST_F (VST3Test, LatencyAfterAnHQChangeIsSettledWhenPreparationReturns)
{
    juce::KVXAudioProcessor reference;
    AUStyleHost referenceHost (reference);
    ASSERT_TRUE (referenceHost.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
    reference.parameters[QNT0007Parameters::hqMode]->setValueNotifyingHost (1.0f);
    referenceHost.prepare (rate, blockSize);
    const auto hqLatency = reference.getLatencySamples();

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);
    AUStyleHost::pumpUntil ([&] { return plugin->getLatencySamples() != 0; });
    ASSERT_NE (plugin->getLatencySamples(), hqLatency);

    // Playback starts the HQ change; the host stops and prepares again, as on a transport restart.
    plugin->getParameters()[static_cast<int> (QNT0007Parameters::hqMode)]->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> buffer (std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);
    fill (buffer, 0);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    plugin->releaseResources();
    plugin->prepareToPlay (rate, blockSize);

    EXPECT_EQ (plugin->getLatencySamples(), hqLatency);
}

TEST_F (VST3Test, ThroughTheFormatOnlyJUCEsWrapperAllocatesOnTheAudioThread)
{
    if (! AudioThreadProbe::available)
        GTEST_SKIP() << "allocation counting is not available under a sanitizer";

    // JUCE 7.0.5's VST3 wrapper (JuceVST3Component::processAudio, through
    // ClientBufferMapperData::setUpInputChannels) copies each input bus's DynamicChannelMapping by
    // value in every block, and with it a std::vector<int> of one int per channel: one allocation
    // of 4 bytes per channel for each input bus, main input and sidechain. Every effect has a main
    // input, so no bus layout avoids it. The processor's own path adds nothing, also with MIDI
    // mapped from a restored state.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);

    // The plug-in's state with a MIDI map, in the form JUCE's VST3 hosting hands to the component.
    juce::XmlElement root ("MYPLUGINSETTINGS");
    root.createNewChildElement ("PluginState")->setAttribute ("MidiMap", "[[[1,7],1],[[1,8],2],[[2,60],14]]");
    juce::MemoryBlock processorState;
    juce::AudioProcessor::copyXmlToBinary (root, processorState);
    juce::XmlElement vst3State ("VST3PluginState");
    vst3State.createNewChildElement ("IComponent")->addTextElement (processorState.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (vst3State, state);

    const auto layout = plugin->getBusesLayout();
    std::vector<size_t> expectedSizes;

    for (const auto& bus : layout.inputBuses)
        expectedSizes.push_back (sizeof (int) * static_cast<size_t> (bus.size()));

    const int channels = std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());

    // The first blocks set JUCE's hosting side up; from then on every block is alike.
    for (int block = 0; block < 40; ++block)
    {
        // A host restores a state with a MIDI map while playing; the next block takes the map.
        if (block == 10)
            plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        juce::AudioBuffer<float> buffer (channels, blockSize);
        fill (buffer, block * blockSize);
        juce::MidiBuffer midi;

        if (block % 2 == 1)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7 + (block / 2) % 2, block * 3), 100);

        AudioThreadProbe::clear();
        {
            const AudioThreadProbe::Scope counting;
            plugin->processBlock (buffer, midi);
        }

        if (block < 4)
            continue;

        const auto counts = AudioThreadProbe::current();
        ASSERT_EQ (static_cast<size_t> (counts.allocations), expectedSizes.size()) << "block " << block;

        for (size_t i = 0; i < expectedSizes.size(); ++i)
            EXPECT_EQ (counts.firstSizes[i], expectedSizes[i]) << "block " << block << ", input bus " << i;

        AUStyleHost::pump (1);
    }

    // The restored map is in use: controller 7 (last value 37 * 3) moved the threshold, and the
    // host hears of it from the message thread.
    const auto* threshold = plugin->getParameters()[static_cast<int> (QNT0007Parameters::threshold)];
    EXPECT_TRUE (AUStyleHost::pumpUntil ([&] { return std::abs (threshold->getValue() - 111.0f / 127.0f) < 0.01f; }))
        << threshold->getValue();
}
