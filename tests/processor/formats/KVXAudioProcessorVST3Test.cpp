#include "processor/AudioThreadProbe.h"
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"
#include "processor/VST3TestSupport.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/parameters/QNT0007Parameters.h"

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
    VST3Test() { useTemporaryHome(); }

    std::unique_ptr<juce::AudioPluginInstance> load() { return corvane_vst3_test::loadBundle (rate, blockSize); }

    /** Main input, sidechain and main output sets as one layout. */
    static juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet in, juce::AudioChannelSet out,
                                                       juce::AudioChannelSet sidechain)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.inputBuses.add (sidechain);
        layout.outputBuses.add (out);
        return layout;
    }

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
    ASSERT_TRUE (directHost.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                                       juce::AudioChannelSet::stereo()));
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
    ASSERT_TRUE (referenceHost.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                                          juce::AudioChannelSet::stereo()));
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
    juce::AudioBuffer<float> buffer (std::max (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()),
                                     blockSize);
    fill (buffer, 0);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    plugin->releaseResources();
    plugin->prepareToPlay (rate, blockSize);

    EXPECT_EQ (plugin->getLatencySamples(), hqLatency);
}

TEST_F (VST3Test, ThroughTheFormatNothingAllocatesOnTheAudioThread)
{
    if (!AudioThreadProbe::available)
        GTEST_SKIP() << "allocation counting is not available under a sanitizer";

    // Neither the VST3 wrapper (which once copied each input bus's channel mapping, with its
    // std::vector<int>, in every block) nor the processor allocates, also with MIDI mapped from a
    // state restored while playing.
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
        ASSERT_EQ (counts.allocations, 0) << "block " << block << ", first of " << counts.firstSizes[0] << " bytes";

        AUStyleHost::pump (1);
    }

    // The restored map is in use: controller 7 (last value 37 * 3) moved the threshold, and the
    // host hears of it from the message thread.
    const auto* threshold = plugin->getParameters()[static_cast<int> (QNT0007Parameters::threshold)];
    EXPECT_TRUE (AUStyleHost::pumpUntil ([&] { return std::abs (threshold->getValue() - 111.0f / 127.0f) < 0.01f; }))
        << threshold->getValue();
}

// A host must not send a block longer than the size it prepared; some do. The plug-in processes
// it in slices of the prepared size (main and sidechain buses), with the output an instance gives
// for the same signal in prepared-size blocks, and without allocating.
TEST_F (VST3Test, AnOversizedHostBlockIsProcessedInSlicesOfThePreparedSize)
{
    struct Case
    {
        int hostBlock;
    };

    for (const auto& c : {Case{blockSize + 1}, Case{2 * blockSize}, Case{3 * blockSize + 100}, Case{8192}})
    {
        SCOPED_TRACE ("host block " + std::to_string (c.hostBlock));
        auto plugin = load();
        auto reference = load();
        ASSERT_NE (plugin, nullptr);
        ASSERT_NE (reference, nullptr);

        // The sidechain drives the gain reduction, so a sidechain slice out of place shows.
        for (auto* p : {plugin.get(), reference.get()})
        {
            p->getParameters()[static_cast<int> (QNT0007Parameters::sidechainSource)]->setValueNotifyingHost (1.0f);
            p->getParameters()[static_cast<int> (QNT0007Parameters::threshold)]->setValueNotifyingHost (0.2f);
            p->prepareToPlay (rate, blockSize);
            ASSERT_EQ (p->getTotalNumInputChannels(), 4);
        }

        const auto signal = [] (int channel, int i)
        {
            const auto t = static_cast<double> (i);
            return channel < 2
                       ? 0.5f * static_cast<float> (std::sin (0.013 * t + channel))
                       : static_cast<float> ((0.2 + 0.8 * std::abs (std::sin (0.0007 * t))) * std::sin (0.05 * t));
        };

        double largestDifference = 0.0;
        double largestOutput = 0.0;
        long allocations = 0;

        for (int block = 0; block < 4; ++block)
        {
            const int offset = block * c.hostBlock;
            juce::AudioBuffer<float> whole (4, c.hostBlock);

            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < c.hostBlock; ++i)
                    whole.setSample (ch, i, signal (ch, offset + i));

            juce::AudioBuffer<float> expected (whole);
            juce::MidiBuffer midi;

            AudioThreadProbe::clear();
            {
                const AudioThreadProbe::Scope counting;
                plugin->processBlock (whole, midi);
            }
            // JUCE's hosting side sets itself up in the first block.
            allocations += block > 0 ? AudioThreadProbe::current().allocations : 0;

            for (int start = 0; start < c.hostBlock; start += blockSize)
            {
                const int length = std::min (blockSize, c.hostBlock - start);
                juce::AudioBuffer<float> slice (expected.getArrayOfWritePointers(), 4, start, length);
                reference->processBlock (slice, midi);
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.hostBlock; ++i)
                {
                    largestDifference = std::max (
                        largestDifference,
                        static_cast<double> (std::abs (whole.getSample (ch, i) - expected.getSample (ch, i))));
                    largestOutput =
                        std::max (largestOutput, static_cast<double> (std::abs (expected.getSample (ch, i))));
                }
        }

        EXPECT_EQ (largestDifference, 0.0);
        EXPECT_GT (largestOutput, 0.01);

        if (AudioThreadProbe::available)
        {
            EXPECT_EQ (allocations, 0);
        }
    }
}

// JUCE's hosting asks for a whole layout at once: every layout the plug-in supports, with the
// sidechain on or off, is accepted in that one request, from every other supported layout, and the
// rest are refused. A sidechain switched off is sent with the layout it last had (stereo after a
// stereo layout), which must not count against a mono main bus.
TEST_F (VST3Test, EveryAllowedBusLayoutIsAcceptedInOneRequest)
{
    using Set = juce::AudioChannelSet;

    const juce::AudioProcessor::BusesLayout allowed[] = {
        layoutOf (Set::mono(), Set::mono(), Set::mono()),
        layoutOf (Set::mono(), Set::stereo(), Set::mono()),
        layoutOf (Set::stereo(), Set::stereo(), Set::stereo()),
        layoutOf (Set::stereo(), Set::stereo(), Set::mono()),
        layoutOf (Set::mono(), Set::mono(), Set::disabled()),
        layoutOf (Set::mono(), Set::stereo(), Set::disabled()),
        layoutOf (Set::stereo(), Set::stereo(), Set::disabled()),
    };

    struct Refused
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
    };

    const Refused refused[] = {
        {"stereo to mono", layoutOf (Set::stereo(), Set::mono(), Set::stereo())},
        {"mono with a stereo sidechain", layoutOf (Set::mono(), Set::mono(), Set::stereo())},
        {"5.1", layoutOf (Set::create5point1(), Set::create5point1(), Set::create5point1())},
    };

    const auto describe = [] (const juce::AudioProcessor::BusesLayout& l)
    {
        return (l.inputBuses[0].getDescription() + " to " + l.outputBuses[0].getDescription() + ", sidechain " +
                (l.inputBuses[1].isDisabled() ? juce::String ("off") : l.inputBuses[1].getDescription()))
            .toStdString();
    };

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& from : allowed)
        for (const auto& to : allowed)
        {
            SCOPED_TRACE (describe (from) + " then " + describe (to));

            if (!plugin->setBusesLayout (from))
            {
                ADD_FAILURE() << "the first layout was refused";
                continue;
            }

            EXPECT_TRUE (plugin->setBusesLayout (to));
            EXPECT_TRUE (plugin->getBusesLayout() == to) << describe (plugin->getBusesLayout());
        }

    for (const auto& r : refused)
    {
        SCOPED_TRACE (r.name);
        ASSERT_TRUE (plugin->setBusesLayout (allowed[2]));
        EXPECT_FALSE (plugin->setBusesLayout (r.layout));
        EXPECT_EQ (plugin->getBusesLayout(), allowed[2]);
    }
}

// After a host's layout request the plug-in plays what was asked for: a sidechain switched on
// keys the limiter; one switched off (the host then hands no channels for it) leaves the key to
// the main input, exactly as the internal sidechain does, whatever layout the bus last had.
TEST_F (VST3Test, ASidechainTheHostSwitchesOnOrOffIsPlayedAsAsked)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* name;
        Set fromIn, fromOut, fromSidechain;
        Set in, out, sidechain;
        bool hq = false;
    };

    const Case cases[] = {
        {"stereo off to mono", Set::stereo(), Set::stereo(), Set::stereo(), Set::mono(), Set::mono(), Set::disabled()},
        {"stereo off to mono in HQ Mode", Set::stereo(), Set::stereo(), Set::stereo(), Set::mono(), Set::mono(),
         Set::disabled(), true},
        {"stereo off to mono-stereo", Set::stereo(), Set::stereo(), Set::stereo(), Set::mono(), Set::stereo(),
         Set::disabled()},
        {"stereo off", Set::stereo(), Set::stereo(), Set::stereo(), Set::stereo(), Set::stereo(), Set::disabled()},
        {"stereo to mono with a mono sidechain", Set::stereo(), Set::stereo(), Set::stereo(), Set::mono(), Set::mono(),
         Set::mono()},
        {"mono off back to stereo on", Set::mono(), Set::mono(), Set::disabled(), Set::stereo(), Set::stereo(),
         Set::stereo()},
        {"mono off back to mono on", Set::mono(), Set::mono(), Set::disabled(), Set::mono(), Set::mono(), Set::mono()},
        {"mono off to stereo with a mono sidechain", Set::mono(), Set::mono(), Set::disabled(), Set::stereo(),
         Set::stereo(), Set::mono()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The same request to an instance keyed by the sidechain and to one keyed internally.
        std::unique_ptr<juce::AudioPluginInstance> instances[] = {load(), load()};
        float source = 1.0f;

        for (auto& p : instances)
        {
            ASSERT_NE (p, nullptr);
            p->getParameters()[static_cast<int> (QNT0007Parameters::sidechainSource)]->setValueNotifyingHost (source);
            p->getParameters()[static_cast<int> (QNT0007Parameters::threshold)]->setValueNotifyingHost (0.2f);
            p->getParameters()[static_cast<int> (QNT0007Parameters::hqMode)]->setValueNotifyingHost (c.hq ? 1.0f
                                                                                                          : 0.0f);
            ASSERT_TRUE (p->setBusesLayout (layoutOf (c.fromIn, c.fromOut, c.fromSidechain)));
            ASSERT_TRUE (p->setBusesLayout (layoutOf (c.in, c.out, c.sidechain)));
            p->prepareToPlay (rate, blockSize);
            source = 0.0f;
        }

        auto& plugin = *instances[0];
        const int mainInputs = c.in.size();
        const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        ASSERT_EQ (plugin.getTotalNumInputChannels(), mainInputs + c.sidechain.size());

        double largestDifference = 0.0;
        bool finite = true;

        for (int block = 0; block < 16; ++block)
        {
            // A quiet main input and a loud sidechain: keyed by the sidechain, the output drops.
            juce::AudioBuffer<float> buffers[] = {{channels, blockSize}, {channels, blockSize}};

            for (auto& buffer : buffers)
            {
                buffer.clear();

                for (int ch = 0; ch < plugin.getTotalNumInputChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i,
                                          (ch < mainInputs ? 0.1f : 0.9f) *
                                              static_cast<float> (std::sin (0.01 * (block * blockSize + i) + ch)));
            }

            juce::MidiBuffer midi;
            instances[0]->processBlock (buffers[0], midi);
            instances[1]->processBlock (buffers[1], midi);

            for (int ch = 0; ch < c.out.size(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    finite = finite && std::isfinite (buffers[0].getSample (ch, i));
                    largestDifference = std::max (
                        largestDifference,
                        static_cast<double> (std::abs (buffers[0].getSample (ch, i) - buffers[1].getSample (ch, i))));
                }
        }

        EXPECT_TRUE (finite);

        if (c.sidechain.isDisabled())
            EXPECT_EQ (largestDifference, 0.0) << "without a sidechain the key is the main input";
        else
            EXPECT_GT (largestDifference, 0.01) << "the sidechain keys the limiter";
    }
}
