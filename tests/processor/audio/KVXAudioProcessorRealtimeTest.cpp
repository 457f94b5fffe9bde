// The audio thread never allocates and never waits for a lock inside processBlock, in every state a
// host can bring the processor into: steady processing of any block size, host bypass, automation
// of every parameter, HQ Mode toggles with their swaps, a restored state with a MIDI map, MIDI
// learn, and the notices MIDI changes send to the message thread.

#include "processor/AudioThreadProbe.h"
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "dsp/host/QNTPublicDSP.h"
#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>

using juce::AudioChannelSet;
using juce::KVXAudioProcessor;

namespace
{
constexpr double rate = 48000.0;
constexpr int preparedBlock = 512;

std::string describe (const AudioThreadProbe::Counts& c)
{
    std::ostringstream s;
    s << c.allocations << " allocations (first sizes:";

    for (long i = 0; i < std::min<long> (c.allocations, static_cast<long> (c.firstSizes.size())); ++i)
        s << ' ' << c.firstSizes[static_cast<size_t> (i)];

    s << "), " << c.locks << " blocking lock calls";
    return s.str();
}

juce::MemoryBlock stateWithMidiMap (const char* map)
{
    juce::XmlElement root ("MYPLUGINSETTINGS");
    root.createNewChildElement ("PluginState")->setAttribute ("MidiMap", map);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

/** A stereo processor with a stereo sidechain, prepared at 48 kHz for 512 frames, driven the way a
    host's audio thread drives it; only what happens inside processBlock is counted. */
class RealtimeTest : public ::testing::Test
{
protected:
    RealtimeTest()
    {
        useTemporaryHome();
        processor = std::make_unique<KVXAudioProcessor>();
        host = std::make_unique<AUStyleHost> (*processor);
        EXPECT_TRUE (host->negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        host->prepare (rate, preparedBlock);
        AudioThreadProbe::clear();
    }

    ~RealtimeTest() override
    {
        host.reset();
        processor.reset();
    }

    void SetUp() override
    {
        if (!AudioThreadProbe::available)
            GTEST_SKIP() << "allocation and lock counting is not available under a sanitizer";
    }

    /** One block of a steady test signal on every channel, main input and sidechain. */
    void render (int frames, const juce::MidiBuffer& midi = {}, bool bypassed = false)
    {
        juce::AudioBuffer<float> buffer (4, frames);

        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, 0.7f * static_cast<float> (std::sin (0.021 * (played + i) + c)));

        auto events = midi;
        played += frames;

        const juce::ScopedLock lock (processor->getCallbackLock());
        const AudioThreadProbe::Scope counting;

        if (bypassed)
            processor->processBlockBypassed (buffer, events);
        else
            processor->processBlock (buffer, events);
    }

    /** Lets the message thread run what the audio thread handed it. */
    void deliver()
    {
        ASSERT_TRUE (AUStyleHost::pumpUntil ([this] { return !processor->asyncUpdates.isPending(); }));
    }

    void expectNothingCounted()
    {
        const auto counts = AudioThreadProbe::current();
        EXPECT_EQ (counts.allocations, 0) << describe (counts);
        EXPECT_EQ (counts.locks, 0) << describe (counts);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<KVXAudioProcessor> processor;
    std::unique_ptr<AUStyleHost> host;
    int played = 0;
};
} // namespace

TEST_F (RealtimeTest, TheProbeCountsAllocationsAndLocks)
{
    // Without this the expectations of 0 below could pass with a probe that counts nothing.
    std::mutex mutex;
    {
        const AudioThreadProbe::Scope counting;
        auto* volatile p = new int (3);
        delete p;
        auto* volatile q = std::malloc (16);
        std::free (q);
        const std::lock_guard<std::mutex> guard (mutex);
    }

    EXPECT_EQ (AudioThreadProbe::current().allocations, 2);
    EXPECT_EQ (AudioThreadProbe::current().locks, 1);
}

TEST_F (RealtimeTest, SteadyProcessingOfAnyBlockSizeAndHostBypass)
{
    for (int i = 0; i < 100; ++i)
        render (preparedBlock);

    for (const int frames : {1, 0, 7, 511, 512, 2000, 4097, 64})
        render (frames);

    for (int i = 0; i < 40; ++i)
        render (preparedBlock, {}, true);

    processor->parameters[QNT0007Parameters::masterOnOff]->setValueNotifyingHost (0.0f);

    for (int i = 0; i < 40; ++i)
        render (preparedBlock);

    expectNothingCounted();
}

TEST_F (RealtimeTest, AutomationOfEveryParameter)
{
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    // Sample-accurate changes from MIDI too, cutting blocks into pieces.
    host->setState (stateWithMidiMap ("[[[1,7],1],[[1,8],3],[[0,-1],17]]"));

    for (int block = 0; block < 300; ++block)
    {
        // The host sets the values between blocks, as a plug-in wrapper does before it calls
        // processBlock; everything but HQ Mode (its own test below).
        for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
            if (i != QNT0007Parameters::hqMode && (block + static_cast<int> (i)) % 3 == 0)
                processor->parameters[i]->setValueNotifyingHost (unit (generator));

        juce::MidiBuffer midi;

        for (int e = 0; e < block % 4; ++e)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7 + e % 2, (block * 13 + e * 31) % 128),
                           50 + 100 * e);

        if (block % 7 == 0)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 997) % 16384), 300);

        render (block % 5 == 0 ? 1000 : preparedBlock, midi);

        if (block % 50 == 0)
            deliver();
    }

    expectNothingCounted();
}

TEST_F (RealtimeTest, HQModeTogglesAndTheirSwaps)
{
    auto& hq = *processor->parameters[QNT0007Parameters::hqMode];

    for (const bool on : {true, false, true, false})
    {
        SCOPED_TRACE (on ? "on" : "off");
        hq.setValueNotifyingHost (on ? 1.0f : 0.0f);

        // Blocks go on while the work thread builds the other instance; the swap completes
        // inside one of them and its notices reach the message thread.
        const auto swapped = [&]
        {
            render (preparedBlock);
            const auto& dsp = *processor->dspHost;
            return !dsp.isSwapPending() && dsp.getActiveDSP()->getIsOversampled() == on &&
                   !processor->asyncUpdates.isPending();
        };

        ASSERT_TRUE (AUStyleHost::pumpUntil (swapped));

        for (int i = 0; i < 20; ++i)
            render (preparedBlock);
    }

    expectNothingCounted();
}

TEST_F (RealtimeTest, RestoredStateWithAMidiMap)
{
    host->setState (stateWithMidiMap ("[[[1,7],1],[[1,8],2],[[2,60],14]]"));
    render (preparedBlock);

    // The map is in use: controller 7 moves the threshold.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 10);
    render (preparedBlock, midi);
    EXPECT_EQ (processor->parameters[QNT0007Parameters::threshold]->getValue(), 0.0f);
    deliver();

    // A second state replaces the map while blocks go on.
    host->setState (stateWithMidiMap ("[[[1,9],1]]"));
    render (preparedBlock);
    midi.clear();
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 9, 127), 10);
    render (preparedBlock, midi);
    EXPECT_EQ (processor->parameters[QNT0007Parameters::threshold]->getValue(), 1.0f);
    deliver();

    expectNothingCounted();
}

TEST_F (RealtimeTest, MidiLearnOfManyBindings)
{
    processor->midiLearnActive = true;
    processor->midiLearnTarget = static_cast<int> (QNT0007Parameters::threshold);

    for (int controller = 20; controller < 40; ++controller)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 64), 5);
        render (preparedBlock, midi);

        // Some learnt maps wait for the message thread, some cross with the next block.
        if (controller % 3 == 0)
            deliver();
    }

    deliver();
    expectNothingCounted();

    const auto stored = processor->pluginState.getMidiMap();
    EXPECT_EQ (stored.size(), 20u);

    for (int controller = 20; controller < 40; ++controller)
    {
        const auto found = stored.find ({juce::KVXMidiMap::controller, controller});
        ASSERT_NE (found, stored.end()) << controller;
        EXPECT_EQ (found->second, QNT0007Parameters::threshold);
    }
}

TEST_F (RealtimeTest, MidiChangeNoticesNeverWaitForTheMessageThread)
{
    host->setState (stateWithMidiMap ("[[[1,7],1]]"));
    const auto& threshold = *processor->parameters[QNT0007Parameters::threshold];

    for (int block = 0; block < 30; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, block * 4), 100);
        render (preparedBlock, midi);

        // The message thread takes every notice before the next block, so each block has to
        // request an update of its own.
        deliver();
        EXPECT_FALSE (threshold.midiChanged.load()) << block;
    }

    expectNothingCounted();
}

TEST_F (RealtimeTest, PassingThroughAtARateThePluginCannotRun)
{
    host->prepare (4000.0, preparedBlock);
    ASSERT_FALSE (processor->getProcessingError().isEmpty());

    for (const int frames : {512, 1, 0, 2000})
        render (frames);

    expectNothingCounted();
}

TEST_F (RealtimeTest, TransportPostsToAnOpenWindow)
{
    // A host transport that starts, changes tempo and stops, posting tempo and play state into
    // the window's rings, which a window that is open drains between blocks.
    struct PlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (playing);
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            return info;
        }

        bool playing = false;
        double bpm = 120.0;
        double ppq = 0.0;
    } playHead;

    processor->setPlayHead (&playHead);
    processor->timerQueue.consumerActive = true;
    processor->renderQueue.consumerActive = true;

    for (int block = 0; block < 400; ++block)
    {
        playHead.playing = (block / 25) % 2 == 1;
        playHead.bpm = 100.0 + block % 37;
        playHead.ppq += 0.25;
        render (block % 9 == 0 ? 64 : preparedBlock);

        // The window's timer and drawing thread run now and then; in between the rings fill up.
        if (block % 150 == 0)
        {
            processor->timerQueue.drain (nullptr);
            processor->renderQueue.drain (nullptr);
        }
    }

    processor->setPlayHead (nullptr);
    expectNothingCounted();
}
