/*
 * Checks KVXAudioProcessor as a host sees it, driving it through AUStyleHost: it negotiates buses,
 * prepares, renders four-channel blocks (main pair then sidechain pair), and reads and restores
 * state blobs. The tests cover construction properties, the layout table, parameter defaults taken
 * from a favourite preset, latency reporting and HQ Mode swaps, bypass, independence from block
 * size, state loading from good and bad blobs, the MIDI map and MIDI learn, and processing-time
 * measurement. Negotiation has to come before prepare, and prepare before render. makePrepared
 * lets its host go out of scope once prepared, so each test wraps the returned processor in a new
 * AUStyleHost.
 */
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"
#include "processor/KVXPresetTestSupport.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using juce::AudioChannelSet;
using juce::KVXAudioProcessor;

namespace
{
// Host sample rate that every prepared processor uses; the HQ test expects the running rate to be
// twice this value.
constexpr double rate = 48000.0;
// Block size passed to prepare; other block sizes are rendered without preparing again.
constexpr int preparedBlock = 512;

/** Two input channels of a quiet, steady test signal: a sine per channel plus a click train. */
std::vector<std::vector<float>> testSignal (int frames, float amplitude = 0.25f)
{
    // Two channels, each frames samples long and zero-filled before the loop writes them.
    std::vector<std::vector<float>> s (2, std::vector<float> (static_cast<size_t> (frames)));

    for (int i = 0; i < frames; ++i)
    {
        // The two sines differ in frequency and phase so the channels are never equal: 0.031
        // rad/sample at 48 kHz is about 237 Hz, and 0.017 is about 130 Hz.
        s[0][static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (0.031 * i));
        s[1][static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (0.017 * i + 1.0));

        // Clicks go on channel 0 only, at frames 0, 3001, 6002 and so on; with amplitude 0.9 a
        // click can push a sample to 1.4.
        if (i % 3001 == 0)
            s[0][static_cast<size_t> (i)] += 0.5f;
    }

    return s;
}

/** Renders the stereo input (also fed to the stereo sidechain) in blocks whose sizes cycle
    through blockSizes; midiAt gives the MIDI of the block that starts at a frame. */
std::vector<std::vector<float>> renderSignal (AUStyleHost& host, const std::vector<std::vector<float>>& input,
                                              const std::vector<int>& blockSizes,
                                              const std::function<juce::MidiBuffer (int)>& midiAt = {})
{
    // Length comes from channel 0; both input channels must be at least this long.
    const auto frames = static_cast<int> (input[0].size());
    std::vector<std::vector<float>> out (2, std::vector<float> (input[0].size()));
    // Counts blocks across the whole render, so the size list repeats: with {7, 512, 1} the blocks
    // are 7, 512, 1, 7, 512 and so on.
    size_t nextSize = 0;

    for (int start = 0; start < frames;)
    {
        // The last block is clipped to what remains; 30000 frames in blocks of 8192 end with a
        // block of 5424. A size of 0 gives an empty block that does not advance start, so the list
        // needs at least one positive size or the loop never ends.
        const int n = std::min (blockSizes[nextSize++ % blockSizes.size()], frames - start);
        // Channels 0 and 1 are the main input and 2 and 3 the sidechain; c % 2 feeds the same
        // stereo input to both pairs.
        juce::AudioBuffer<float> buffer (4, n);

        for (int c = 0; c < 4; ++c)
            buffer.copyFrom (c, 0, input[static_cast<size_t> (c % 2)].data() + start, n);

        // With no midiAt every block gets an empty MidiBuffer.
        auto midi = midiAt ? midiAt (start) : juce::MidiBuffer();
        // Renders in place, so the buffer now holds the output.
        host.render (buffer, midi);

        // Only the main output pair is read back; the sidechain channels are discarded.
        for (int c = 0; c < 2; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n,
                       out[static_cast<size_t> (c)].data() + start);

        start += n;
    }

    return out;
}

// Wraps XML in JUCE's binary state format, the form that setState reads in these tests.
juce::MemoryBlock blobOf (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

/** A message thread, a temporary home and a stereo processor prepared at 48 kHz. */
class ProcessorTest : public ::testing::Test
{
protected:
    // Runs before any test body builds a processor, so every processor the test makes sees the
    // temporary home.
    ProcessorTest() { useTemporaryHome(); }

    // Returns a processor negotiated to stereo in, out and sidechain and prepared at 48 kHz with
    // 512 frames. EXPECT_TRUE is used because gtest's ASSERT macros need a void function.
    std::unique_ptr<KVXAudioProcessor> makePrepared()
    {
        auto p = std::make_unique<KVXAudioProcessor>();
        AUStyleHost h (*p);
        EXPECT_TRUE (h.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        h.prepare (rate, preparedBlock);
        return p;
    }

    // Keeps JUCE's message thread machinery alive for the whole test, which pump and pumpUntil
    // depend on.
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

//==============================================================================
TEST_F (ProcessorTest, ConstructionGivesTheProductsProperties)
{
    // Checks an unprepared, unhosted instance.
    KVXAudioProcessor p;

    EXPECT_EQ (p.getName(), "Corvane Limiter");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // With only one program an out-of-range request is ignored, so the current program stays 0.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.getLatencySamples(), 0);

    const auto& list = p.getParameters();
    // All 22 parameters are listed, and with the default wrapper type each ID is its decimal
    // index.
    ASSERT_EQ (list.size(), 22);

    for (int i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE (i);
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (list[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (i));
        EXPECT_EQ (withId->getName (100),
                   juce::String (QNT0007Parameters::descriptor (static_cast<unsigned> (i)).name));
    }

    // Each bus, matched by direction and index, must exist, be enabled and start in stereo.
    const struct
    {
        bool isInput;
        int index;
        const char* name;
    } buses[] = {{true, 0, "Input"}, {false, 0, "Output"}, {true, 1, "Sidechain"}};

    for (const auto& bus : buses)
    {
        SCOPED_TRACE (bus.name);
        auto* b = p.getBus (bus.isInput, bus.index);
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->getName(), bus.name);
        EXPECT_TRUE (b->isEnabled());
        EXPECT_EQ (b->getCurrentLayout(), AudioChannelSet::stereo());
    }

    // Two input buses (main and sidechain) against one output bus.
    EXPECT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBusCount (false), 1);
}

TEST_F (ProcessorTest, NewInstanceStateHoldsTheFavouriteAndNoMidiMap)
{
    KVXAudioProcessor p;
    AUStyleHost host (p);

    // The state of a fresh instance, taken before any prepare or setState.
    const auto block = host.getState();
    const auto root = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "MYPLUGINSETTINGS");

    const auto* state = root->getChildByName ("PluginState");
    ASSERT_NE (state, nullptr);

    const auto& presets = *p.presetController;
    // When favoriteIndex is out of range (for example with no presets) the expected record is an
    // empty string.
    const auto favourite =
        presets.favoriteIndex < presets.presets.size() ? presets.presets[presets.favoriteIndex].uuid : juce::String();
    EXPECT_EQ (state->getStringAttribute ("LastPresetRecorded"), favourite);
    EXPECT_EQ (state->getStringAttribute ("InstantiationVersion"), "3.15.0");
    // Lock states are keyed by the index as a string, in string order, so "10" comes before "2".
    EXPECT_EQ (state->getStringAttribute ("ParameterLockStates"),
               R"({"0":false,"1":false,"10":false,"11":false,"12":false,"13":false,"14":false,"15":false,"16":false,)"
               R"("17":false,"18":false,"19":false,"2":false,"20":false,"21":false,"3":false,"4":false,"5":false,)"
               R"("6":false,"7":false,"8":false,"9":false})");
    // An empty MIDI map writes no attribute at all rather than an empty list.
    EXPECT_FALSE (state->hasAttribute ("MidiMap"));

    // Parameter values sit on the root element as attributes "_0" to "_21".
    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE (root->hasAttribute ("_" + juce::String (i))) << i;
}

TEST_F (ProcessorTest, ParameterDefaultsComeFromAUsableFavouriteOnly)
{
    struct Case
    {
        const char* label;
        std::string userFile;                             // readable JSON
        std::vector<std::pair<unsigned, float>> expected; // the rest keep the table's defaults
    };

    // -1 (cat), 0 (cre) and -5 (scf) have no finite normalised form on a logarithmic scale;
    // -6.04 dB snaps to the 0.1 dB step, 250 % is limited to the range. Exact values.
    const Case cases[] = {
        {"favourite with values that have no finite form",
         "{'RW5M': {'favorite': 'f', 'sections': [{'presets': [{'name': 'F', 'uuid': 'f', "
         "'values': {'1': -6.04, '3': 250, '5': -1, '6': 0, '15': -5}}]}]}}",
         {{1, -6.0f}, {3, 200.0f}}},
        {"no favourite named: the table's defaults, not the first preset's",
         "{'RW5M': {'sections': [{'presets': [{'name': 'U', 'uuid': 'u', "
         "'values': {'1': -20, '3': 50, '5': 2}}]}]}}",
         {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case gets its own folder holding a single user preset file.
        TemporaryPresetFolder folder;
        const auto user = folder / "QntUserPresets.json";
        writeBytes (user, quoted (c.userFile));

        KVXAudioProcessor p ({{1, user.getFullPathName()}});
        // The user file holds exactly one preset in both cases, so any change in defaults comes
        // from the favourite rule alone.
        ASSERT_EQ (p.presetController->presets.size(), 1u);

        // Starts from the table's defaults and overrides only the listed rows. In the first case
        // row 1 becomes -6.0 and row 3 becomes 200, while rows 5, 6 and 15 keep their table
        // values.
        std::array<float, 22> expected{};

        for (unsigned i = 0; i < 22; ++i)
            expected[i] = QNT0007Parameters::descriptor (i).defaultValue;

        for (const auto& [index, value] : c.expected)
            expected[index] = value;

        const auto check = [&] (const char* when)
        {
            SCOPED_TRACE (when);

            for (unsigned i = 0; i < 22; ++i)
            {
                SCOPED_TRACE (i);
                // Defaults are compared exactly, and the normalised default must be finite even
                // where the preset offered a value that has none.
                EXPECT_EQ (p.parameters[i]->getDefaultRealValue(), expected[i]);
                EXPECT_TRUE (std::isfinite (p.parameters[i]->getDefaultValue()));
            }
        };

        check ("construction");

        // A new instance also starts at these defaults, not only reports them.
        for (unsigned i = 0; i < 22; ++i)
            EXPECT_EQ (p.parameters[i]->getRealValue(), expected[i]) << "initial value " << i;

        // A change of favourite recomputes every default by the same rule.
        for (auto* parameter : p.parameters)
            parameter->setDefaultRealValue (12345.0f);

        // The defaults were all set to 12345 just before, so passing the check again shows that
        // the signal recomputed every one of them.
        p.presetController->favoriteChanged.emit();
        check ("favourite changed");
    }
}

TEST_F (ProcessorTest, LayoutTable)
{
    const auto mono = AudioChannelSet::mono();
    const auto stereo = AudioChannelSet::stereo();
    const auto off = AudioChannelSet::disabled();

    // Taken together, the table accepts only mono and stereo, with an output no narrower than the
    // input and a sidechain that is off or no wider than the input.
    const struct Case
    {
        const char* name;
        AudioChannelSet in, out, sidechain;
        bool accepted;
    } cases[] = {
        {"mono to mono, mono sidechain", mono, mono, mono, true},
        {"mono to stereo, mono sidechain", mono, stereo, mono, true},
        {"stereo to stereo, stereo sidechain", stereo, stereo, stereo, true},
        {"stereo to stereo, mono sidechain", stereo, stereo, mono, true},
        {"stereo to mono", stereo, mono, stereo, false},
        {"mono to mono, stereo sidechain", mono, mono, stereo, false},
        {"stereo to stereo, sidechain off", stereo, stereo, off, true},
        {"mono to mono, sidechain off", mono, mono, off, true},
        {"stereo to mono, sidechain off", stereo, mono, off, false},
        {"5.1 to 5.1", AudioChannelSet::create5point1(), AudioChannelSet::create5point1(),
         AudioChannelSet::create5point1(), false},
        {"stereo to 5.1", stereo, AudioChannelSet::create5point1(), stereo, false},
        {"discrete pair", AudioChannelSet::discreteChannels (2), AudioChannelSet::discreteChannels (2),
         AudioChannelSet::discreteChannels (2), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        AUStyleHost host (p);
        // Each case uses a fresh processor so an earlier negotiation cannot carry over.
        EXPECT_EQ (host.negotiate (c.in, c.out, c.sidechain), c.accepted);
    }

    // A set with no layout code gives -1, and a code past 24 gives a disabled set.
    EXPECT_EQ (KVXAudioProcessor::layoutCodeForChannelSet (AudioChannelSet::create5point1()), 6);
    EXPECT_EQ (KVXAudioProcessor::layoutCodeForChannelSet (AudioChannelSet::create7point1point4()), 19);
    EXPECT_EQ (KVXAudioProcessor::layoutCodeForChannelSet (AudioChannelSet::discreteChannels (2)), -1);
    EXPECT_EQ (KVXAudioProcessor::channelSetForLayoutCode (25), AudioChannelSet::disabled());
    EXPECT_EQ (KVXAudioProcessor::channelSetForLayoutCode (24).size(), 16);

    // Every code from 0 to 24 converts to a set and back to the same code.
    for (int code = 0; code <= 24; ++code)
        EXPECT_EQ (KVXAudioProcessor::layoutCodeForChannelSet (KVXAudioProcessor::channelSetForLayoutCode (code)), code)
            << code;
}

TEST_F (ProcessorTest, StereoLinkParametersAreHeldUnlessBothBusesAreStereo)
{
    KVXAudioProcessor p;
    AUStyleHost host (p);

    // Mono input with stereo output counts as not both stereo.
    ASSERT_TRUE (host.negotiate (AudioChannelSet::mono(), AudioChannelSet::stereo(), AudioChannelSet::mono()));
    host.prepare (rate, preparedBlock);

    // Parameters 9, 10 and 11 are held at 0 and marked unavailable for this layout.
    for (const unsigned i : {9u, 10u, 11u})
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (p.parameters[i]->getRealValue(), 0.0f);
        EXPECT_FALSE (p.parameters[i]->available.load());
    }

    // Going back to stereo and preparing again releases them.
    ASSERT_TRUE (host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
    host.prepare (rate, preparedBlock);

    for (const unsigned i : {9u, 10u, 11u})
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (p.parameters[i]->available.load());
        // Once released they return to their defaults, not to the held 0.
        EXPECT_EQ (p.parameters[i]->getRealValue(), p.parameters[i]->getDefaultRealValue());
    }
}

//==============================================================================
TEST_F (ProcessorTest, ReportedLatencyIsTheMeasuredImpulseDelay)
{
    const struct Case
    {
        const char* name;
        float hq;
    } cases[] = {{"normal", 0.0f}, {"HQ Mode", 1.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        AUStyleHost host (p);
        ASSERT_TRUE (host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        // HQ Mode is set before prepare, so the prepared DSP is already the HQ one and no swap is
        // involved.
        p.parameters[QNT0007Parameters::hqMode]->setValueNotifyingHost (c.hq);
        host.prepare (rate, preparedBlock);

        const auto latency = p.getLatencySamples();
        // The last latency the host was told must match what the processor reports.
        ASSERT_FALSE (host.latencyReports.empty());
        EXPECT_EQ (host.latencyReports.back(), latency);
        EXPECT_GT (latency, 0);

        // Silence first, so every smoother has settled, then one small impulse.
        const int frames = 48000;
        std::vector<std::vector<float>> input (2, std::vector<float> (static_cast<size_t> (frames)));
        const int at = 24000;
        // One sample of 0.01 on both channels at frame 24000, half a second in.
        input[0][at] = input[1][at] = 0.01f;

        // Rendered in 512-frame blocks; only channel 0 is checked.
        const auto out = renderSignal (host, input, {preparedBlock});
        // Finds the sample of greatest magnitude. If the latency were 64 the peak would have to
        // sit at frame 24064.
        const auto peak = std::max_element (out[0].begin(), out[0].end(),
                                            [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ (static_cast<int> (peak - out[0].begin()) - at, latency);
    }
}

TEST_F (ProcessorTest, HQModeSwapReportsItsLatencyFromTheMessageThread)
{
    // HQ Mode is switched on after preparing, so the change has to happen as a swap while blocks
    // run.
    auto p = makePrepared();
    AUStyleHost host (*p);
    const auto before = p->getLatencySamples();

    p->parameters[QNT0007Parameters::hqMode]->setValueNotifyingHost (1.0f);

    // Blocks run on an audio thread of their own while the message thread keeps pumping; the
    // new DSP is built on the DSP host's work thread meanwhile.
    std::atomic<bool> stop{false};
    // Renders silent 512-frame blocks without a pause until told to stop.
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (4, preparedBlock);

            while (!stop.load())
            {
                buffer.clear();
                host.render (buffer);
                std::this_thread::yield();
            }
        });

    // The return value is not checked here; the assertions after the join cover the outcome.
    AUStyleHost::pumpUntil ([&] { return !host.latencyReports.empty() && host.latencyReports.back() != before; });

    // The audio thread is stopped and joined before any state is read from this thread.
    stop = true;
    audio.join();

    // Whatever the swap still posted (the publication for the drawing thread) has arrived.
    ASSERT_TRUE (
        AUStyleHost::pumpUntil ([&] { return !p->asyncUpdates.isPending() && !p->asyncUpdates.isRequestOwed(); }));

    ASSERT_FALSE (host.latencyReports.empty());
    EXPECT_NE (host.latencyReports.back(), before);
    EXPECT_EQ (host.latencyReports.back(), p->getLatencySamples());

    // Every latency report, including the one from the swap, must have come from the message
    // thread.
    for (const bool onMessageThread : host.latencyReportedOnMessageThread)
        EXPECT_TRUE (onMessageThread);

    // The block published for the window's timer carries the new latency and, with HQ at 48 kHz, a
    // running rate of 96000.
    const auto* published = p->readAudioParamsForTimer();
    ASSERT_NE (published, nullptr);
    EXPECT_EQ (published->latency, p->getLatencySamples());
    EXPECT_EQ (published->runningSampleRate, 2.0 * rate);
    EXPECT_EQ (published->hostSampleRate, rate);
}

TEST_F (ProcessorTest, LatencyIsSettledWhenPreparationReturns)
{
    // A host reads the latency right after preparing, without running the message loop. An HQ
    // change that playback had started completes in the preparation, kept DSP host or not.
    const struct Case
    {
        const char* name;
        int nextBlock;
    } cases[] = {{"same block size, DSP host kept", preparedBlock},
                 {"new block size, DSP host rebuilt", 2 * preparedBlock}};

    // A processor prepared with HQ on from the start gives the HQ latency to compare against.
    KVXAudioProcessor reference;
    AUStyleHost referenceHost (reference);
    ASSERT_TRUE (
        referenceHost.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
    reference.parameters[QNT0007Parameters::hqMode]->setValueNotifyingHost (1.0f);
    referenceHost.prepare (rate, preparedBlock);
    const auto hqLatency = reference.getLatencySamples();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makePrepared();
        AUStyleHost host (*p);
        // Normal and HQ latencies have to differ, or the checks below would prove nothing.
        ASSERT_NE (p->getLatencySamples(), hqLatency);

        // One block after the change starts the swap without finishing it.
        p->parameters[QNT0007Parameters::hqMode]->setValueNotifyingHost (1.0f);
        juce::AudioBuffer<float> buffer (4, preparedBlock);
        buffer.clear();
        host.render (buffer);

        // Prepares again with no message pumping in between; the swap has to finish inside this
        // call.
        host.prepare (rate, c.nextBlock);
        // The latency is HQ at once, in both the kept-host and the rebuilt-host case.
        EXPECT_EQ (p->getLatencySamples(), hqLatency);
        ASSERT_FALSE (host.latencyReports.empty());
        EXPECT_EQ (host.latencyReports.back(), hqLatency);
    }
}

TEST_F (ProcessorTest, BypassAndMasterOffGiveTheInputDelayedByTheLatency)
{
    const struct Case
    {
        const char* name;
        bool hostBypass;
        bool masterOff;
    } cases[] = {{"host bypass", true, false}, {"Master Off", false, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makePrepared();
        AUStyleHost host (*p);
        host.setBypass (c.hostBypass);

        if (c.masterOff)
            p->parameters[QNT0007Parameters::masterOnOff]->setValueNotifyingHost (0.0f);

        const int frames = 24000;
        // A loud signal, so any processing would make the output differ from the input.
        const auto input = testSignal (frames, 0.9f);
        const auto out = renderSignal (host, input, {preparedBlock});
        const auto latency = static_cast<size_t> (p->getLatencySamples());

        // After the 50 ms crossfade the output is the dry input, sample for sample.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 4800; i < static_cast<size_t> (frames); ++i)
                ASSERT_EQ (out[ch][i], input[ch][i - latency]) << "channel " << ch << " frame " << i;
    }
}

TEST_F (ProcessorTest, BlocksOfAnySizeGiveTheSameOutput)
{
    const int frames = 30000;
    const auto input = testSignal (frames, 0.9f);

    // The reference output is rendered in prepared-size blocks.
    auto reference = makePrepared();
    AUStyleHost referenceHost (*reference);
    const auto expected = renderSignal (referenceHost, input, {preparedBlock});

    const struct Case
    {
        const char* name;
        std::vector<int> sizes;
    } cases[] = {
        {"one frame", {1}},
        {"varying below the prepared size", {7, 512, 1, 300, 64, 511, 2}},
        {"larger than prepared", {8192}},
        {"varying across the prepared size", {1000, 3, 4097, 512, 0, 513}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makePrepared();
        AUStyleHost host (*p);
        const auto out = renderSignal (host, input, c.sizes);

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < static_cast<size_t> (frames); ++i)
                ASSERT_NEAR (out[ch][i], expected[ch][i], 1.0e-5f) << "channel " << ch << " frame " << i;
    }
}

//==============================================================================
TEST_F (ProcessorTest, StateRoundTripsIntoAFreshInstance)
{
    // Values are set in normalised form on a processor that is never prepared.
    auto a = std::make_unique<KVXAudioProcessor>();
    a->parameters[1]->setValueNotifyingHost (0.3f);
    a->parameters[7]->setValueNotifyingHost (0.8f);
    a->parameters[17]->setValueNotifyingHost (0.5f);
    // Two bindings: controller 7 to parameter 3 and note 60 to parameter 0.
    a->pluginState.setMidiMap ({{{juce::KVXMidiMap::controller, 7}, 3u}, {{juce::KVXMidiMap::note, 60}, 0u}});
    // Attributes the processor does not set itself must come through the round trip too.
    a->pluginState.element.setAttribute ("AdvancedPaneOpen", 1);
    a->pluginState.element.setAttribute ("AdvancedPaneIsOpen", 1);

    AUStyleHost hostA (*a);
    const auto saved = hostA.getState();

    KVXAudioProcessor b;
    AUStyleHost hostB (b);
    hostB.setState (saved);

    for (unsigned i = 0; i < 22; ++i)
        EXPECT_EQ (b.parameters[i]->getValue(), a->parameters[i]->getValue()) << i;

    for (const auto* name : {"LastPresetRecorded", "InstantiationVersion", "ParameterLockStates", "MidiMap",
                             "AdvancedPaneOpen", "AdvancedPaneIsOpen"})
        EXPECT_EQ (b.pluginState.element.getStringAttribute (name), a->pluginState.element.getStringAttribute (name))
            << name;

    // The map is written as [[type, number], parameter]; this string shows type 1 for a controller
    // and type 2 for a note.
    EXPECT_EQ (b.pluginState.element.getStringAttribute ("MidiMap"), "[[[1,7],3],[[2,60],0]]");
}

TEST_F (ProcessorTest, StatesNameValuesByIndexWhateverIdsTheFormatGivesTheParameters)
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    // The wrapper type is set just for this construction and then reset, so processors made later
    // are not affected.
    const auto make = [] (Wrapper wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto p = std::make_unique<KVXAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    };

    const struct Case
    {
        const char* name;
        Wrapper saver, loader;
    } cases[] = {
        {"VST3 to LV2", juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2},
        {"LV2 to VST3", juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3},
        {"LV2 to LV2", juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_LV2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto saver = make (c.saver);
        auto loader = make (c.loader);

        // LV2 symbols must be unique names; the other formats keep the decimal ids hosts stored.
        for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
            for (auto* p : {saver.get(), loader.get()})
                EXPECT_EQ (p->parameters[i]->getParameterID(),
                           p->wrapperType == juce::AudioProcessor::wrapperType_LV2
                               ? juce::String (QNT0007Parameters::descriptor (i).ids.at (0))
                               : juce::String (i));

        // Each value moves to 0.25 or 0.75, away from where it was, so a load that kept defaults
        // would fail the comparison.
        for (auto* p : saver->parameters)
            p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.25f : 0.75f);

        AUStyleHost saverHost (*saver);
        const auto blob = saverHost.getState();
        const auto root = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
        ASSERT_NE (root, nullptr);

        // Saved attributes are named by index, whatever ID the saving format gave its parameters.
        for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
            EXPECT_TRUE (root->hasAttribute ("_" + juce::String (i))) << i;

        AUStyleHost loaderHost (*loader);
        loaderHost.setState (blob);

        // The load matches by index too, across formats with different IDs.
        for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
            EXPECT_EQ (loader->parameters[i]->getValue(), saver->parameters[i]->getValue()) << i;
    }
}

TEST_F (ProcessorTest, ValuesThatAreNoNumberKeepTheCurrentValueOnEveryPath)
{
    using P = QNT0007Parameters;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // How a value reaches the parameter: a host's set (the value is announced), a wrapper's
    // automation on the audio thread (stored only, as JUCE's VST3 wrapper does) and a saved state.
    enum class Path
    {
        hostSet,
        automation,
        state
    };

    const struct Case
    {
        const char* name;
        Path path;
        float offered;
    } cases[] = {
        {"host set NaN", Path::hostSet, nan},
        {"host set +inf", Path::hostSet, inf},
        {"host set -inf", Path::hostSet, -inf},
        {"automation NaN", Path::automation, nan},
        {"automation +inf", Path::automation, inf},
        {"automation -inf", Path::automation, -inf},
        {"state NaN", Path::state, nan},
        {"state +inf", Path::state, inf},
        {"state -inf", Path::state, -inf},
    };

    // A choice, a linear and a logarithmic row, each away from its default and its range ends.
    const std::pair<unsigned, float> settings[] = {
        {P::ratio, 1.0f}, {P::threshold, -12.0f}, {P::attackTimeConstant, 2.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makePrepared();
        AUStyleHost host (*p);

        // Applied through the host path so the values are announced and stored before the state is
        // taken.
        for (const auto& [index, real] : settings)
            p->parameters[index]->setValueNotifyingHost (normaliseParameter (index, real));

        // The state path below edits this blob to start from the kept settings.
        const auto saved = host.getState();

        for (const auto& [index, real] : settings)
        {
            auto* parameter = p->parameters[index];

            switch (c.path)
            {
                case Path::hostSet:
                    parameter->setValueNotifyingHost (c.offered);
                    break;
                case Path::automation:
                    parameter->setValue (c.offered);
                    break;
                case Path::state:
                {
                    // Replaces one saved attribute with the text nan, inf or -inf and loads the
                    // result.
                    auto root =
                        juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
                    ASSERT_NE (root, nullptr);
                    const auto text = std::isnan (c.offered) ? "nan" : c.offered > 0.0f ? "inf" : "-inf";
                    root->setAttribute ("_" + juce::String (index), text);
                    host.setState (blobOf (*root));
                    break;
                }
            }

            // Both the real and the normalised value must stay exactly at the setting after the
            // bad value.
            EXPECT_EQ (parameter->getRealValue(), real) << P::descriptor (index).name;
            EXPECT_EQ (parameter->getValue(), normaliseParameter (index, real)) << P::descriptor (index).name;
        }

        // What the audio thread hands the DSP next is the kept value too.
        juce::AudioBuffer<float> block (4, preparedBlock);
        block.clear();
        // One block, so whatever the audio thread reads is checked as well.
        host.render (block);

        for (const auto& [index, real] : settings)
            EXPECT_EQ (p->parameters[index]->getRealValue(), real) << P::descriptor (index).name;
    }
}

TEST_F (ProcessorTest, LoadingStates)
{
    // Builds a state whose root sets parameter 1 to 0.25 and whose child records preset "abc";
    // passing nullptr leaves the version or map attribute out.
    const auto stateWith = [] (const char* rootTag, const char* stateTag, const char* version, const char* midiMap)
    {
        juce::XmlElement root (rootTag);
        root.setAttribute ("_1", 0.25);
        auto* state = root.createNewChildElement (stateTag);
        state->setAttribute ("LastPresetRecorded", "abc");

        if (version != nullptr)
            state->setAttribute ("InstantiationVersion", version);

        if (midiMap != nullptr)
            state->setAttribute ("MidiMap", midiMap);

        return root;
    };

    // Tag names match whatever the letter case. A missing or empty version reads as 3.6.4. A wrong
    // root tag is rejected and the new instance's version stays. The map skips entries naming a
    // parameter past the table or an unknown type, stops at the first malformed entry, and is left
    // empty when the text is not JSON.
    const struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        bool loads;
        const char* expectedVersion;
        juce::KVXMidiMap::Map expectedMap;
    } cases[] = {
        {"exact tags", blobOf (stateWith ("MYPLUGINSETTINGS", "PluginState", "3.10.0", nullptr)), true, "3.10.0", {}},
        {"root and child in other letter case",
         blobOf (stateWith ("myPluginSettings", "pluginstate", "3.10.0", nullptr)),
         true,
         "3.10.0",
         {}},
        {"no InstantiationVersion",
         blobOf (stateWith ("MYPLUGINSETTINGS", "PluginState", nullptr, nullptr)),
         true,
         "3.6.4",
         {}},
        {"empty InstantiationVersion",
         blobOf (stateWith ("MYPLUGINSETTINGS", "PluginState", "", nullptr)),
         true,
         "3.6.4",
         {}},
        {"other root tag", blobOf (stateWith ("SETTINGS", "PluginState", "3.10.0", nullptr)), false, "3.15.0", {}},
        {"MIDI map with a parameter beyond the table and an unknown type",
         blobOf (
             stateWith ("MYPLUGINSETTINGS", "PluginState", "3.10.0", "[[[1,7],30],[[9,1],2],[[1,8],1],[[0,-1],21]]")),
         true,
         "3.10.0",
         {{{juce::KVXMidiMap::controller, 8}, 1u}, {{juce::KVXMidiMap::pitchBend, -1}, 21u}}},
        {"MIDI map read up to its first malformed entry",
         blobOf (stateWith ("MYPLUGINSETTINGS", "PluginState", "3.10.0", R"([[[1,7],3],"x",[[2,60],0]])")),
         true,
         "3.10.0",
         {{{juce::KVXMidiMap::controller, 7}, 3u}}},
        {"MIDI map that is not JSON",
         blobOf (stateWith ("MYPLUGINSETTINGS", "PluginState", "3.10.0", "[[[1,7")),
         true,
         "3.10.0",
         {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        AUStyleHost host (p);
        const auto before = p.parameters[1]->getValue();

        host.setState (c.block);
        // Lets any work the load posted to the message thread run before checking.
        AUStyleHost::pump();

        EXPECT_EQ (p.pluginState.element.getStringAttribute ("InstantiationVersion"), c.expectedVersion);
        EXPECT_EQ (p.pluginState.getMidiMap(), c.expectedMap);

        if (c.loads)
        {
            EXPECT_EQ (p.pluginState.element.getStringAttribute ("LastPresetRecorded"), "abc");
            // A loaded value is snapped to the parameter's step: 0.25 is denormalised, quantised
            // and normalised again.
            EXPECT_EQ (p.parameters[1]->getValue(),
                       normaliseParameter (1, quantiseParameterValue (1, denormaliseParameter (1, 0.25f))));
        }
        else
        {
            // A rejected state leaves the parameter where it was.
            EXPECT_EQ (p.parameters[1]->getValue(), before);
        }
    }
}

TEST_F (ProcessorTest, BlocksWithABadMagicOrLengthAreIgnored)
{
    auto good = blobOf (
        []
        {
            juce::XmlElement root ("MYPLUGINSETTINGS");
            root.setAttribute ("_1", 0.0);
            root.createNewChildElement ("PluginState")->setAttribute ("LastPresetRecorded", "x");
            return root;
        }());

    auto badMagic = good;
    // Flips bits in the first byte, which holds the magic number of JUCE's binary XML format.
    static_cast<char*> (badMagic.getData())[0] ^= 0x55;
    auto zeroLength = good;
    // Zeroes bytes 4 to 7, the length field that follows the magic.
    std::fill_n (static_cast<char*> (zeroLength.getData()) + 4, 4, 0);

    const struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    } cases[] = {
        {"bad magic", badMagic}, {"zero length", zeroLength}, {"too short", juce::MemoryBlock (good.getData(), 8)}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        AUStyleHost host (p);
        const auto before = p.parameters[1]->getValue();
        const auto recorded = p.pluginState.element.getStringAttribute ("LastPresetRecorded");

        host.setState (c.block);

        // None of the bad blocks may change a value or the recorded preset.
        EXPECT_EQ (p.parameters[1]->getValue(), before);
        EXPECT_EQ (p.pluginState.element.getStringAttribute ("LastPresetRecorded"), recorded);
    }
}

//==============================================================================
TEST_F (ProcessorTest, StoredMidiMapDrivesThresholdFromTheEventsSample)
{
    juce::XmlElement root ("MYPLUGINSETTINGS");
    // Binds controller 7 to parameter 1, the threshold.
    root.createNewChildElement ("PluginState")->setAttribute ("MidiMap", "[[[1,7],1]]");
    const auto block = blobOf (root);

    const int frames = 8192;
    const auto input = testSignal (frames, 0.9f);
    const int eventBlockStart = 4096;
    // The event falls at frame 4096 + 300 = 4396.
    const int eventOffset = 300;

    // The reference gets the same map but no MIDI, so the event is the only difference.
    auto plain = makePrepared();
    AUStyleHost plainHost (*plain);
    plainHost.setState (block);
    const auto reference = renderSignal (plainHost, input, {preparedBlock});

    auto mapped = makePrepared();
    AUStyleHost mappedHost (*mapped);
    mappedHost.setState (block);

    const auto out = renderSignal (mappedHost, input, {preparedBlock},
                                   [&] (int start)
                                   {
                                       juce::MidiBuffer midi;

                                       if (start == eventBlockStart)
                                           midi.addEvent (juce::MidiMessage::controllerEvent (5, 7, 0), eventOffset);

                                       return midi;
                                   });

    const auto& th = *mapped->parameters[QNT0007Parameters::threshold];
    // Controller value 0 sets normalised 0, and the threshold holds the quantised real value that
    // results.
    EXPECT_EQ (th.getRealValue(), quantiseParameterValue (1, denormaliseParameter (1, 0.0f)));

    const auto firstChange = static_cast<size_t> (eventBlockStart + eventOffset);

    // Up to the event's own frame the output is bit-identical to the reference.
    for (size_t i = 0; i < firstChange; ++i)
        ASSERT_EQ (out[0][i], reference[0][i]) << i;

    bool changedAfter = false;

    // Somewhere after frame 4396 the output has to differ.
    for (size_t i = firstChange; i < static_cast<size_t> (frames); ++i)
        changedAfter = changedAfter || out[0][i] != reference[0][i];

    EXPECT_TRUE (changedAfter);

    // The host hears of the change from the message thread.
    EXPECT_TRUE (AUStyleHost::pumpUntil ([&] { return !th.midiChanged.load(); }));
}

TEST_F (ProcessorTest, MidiLearnBindsTheLastUnboundMessage)
{
    const struct Case
    {
        const char* name;
        int target;
        juce::KVXMidiMap::Map expected;
    } cases[] = {
        {"focused threshold", 1, {{{juce::KVXMidiMap::controller, 9}, 1u}}},
        {"focused hq is never learnt", 16, {}},
        {"nothing focused", -1, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makePrepared();
        AUStyleHost host (*p);
        p->midiLearnActive = true;
        p->midiLearnTarget = c.target;

        juce::AudioBuffer<float> buffer (4, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        // Channel pressure first, then controller 8 on channel 1, then controller 9 on channel 2,
        // the last message in the block.
        midi.addEvent (juce::MidiMessage::channelPressureChange (1, 40), 10);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 8, 20), 20);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 9, 30), 30);
        host.render (buffer, midi);

        // The processor's map already holds the binding right after the block; pluginState only
        // has it after the message thread has run.
        EXPECT_EQ (p->midiMap.toMap(), c.expected);
        ASSERT_TRUE (AUStyleHost::pumpUntil ([&] { return !p->asyncUpdates.isPending(); }));
        EXPECT_EQ (p->pluginState.getMidiMap(), c.expected);
    }
}

TEST_F (ProcessorTest, ProcessingTimeIsMeasuredOnlyWhileEnabled)
{
    auto p = makePrepared();
    AUStyleHost host (*p);
    auto& usage = *p->processingUsage;
    juce::AudioBuffer<float> buffer (4, preparedBlock);

    const struct Case
    {
        const char* name;
        bool enabled;
        int blocks;
        bool measured;
        int64_t count;
    } cases[] = {{"off", false, 3, false, 0}, {"on", true, 3, true, 3}, {"restarted", true, 2, true, 2}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        usage.enabled = c.enabled;
        // -1 is a value a measurement never gives, so a reading of at least 0 shows that this case
        // measured.
        usage.meanPercent = -1.0f;

        for (int i = 0; i < c.blocks; ++i)
        {
            buffer.clear();
            host.render (buffer);
        }

        EXPECT_EQ (usage.meanPercent.load() >= 0.0f, c.measured);

        if (c.measured)
        {
            // The third case leaves enabled on, yet expects a count of 2 rather than 5 after the
            // earlier three blocks.
            EXPECT_EQ (usage.count, c.count);
        }
    }
}
