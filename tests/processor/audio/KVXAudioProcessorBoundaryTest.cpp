// What crosses the host boundary: no exception ever leaves prepareToPlay, processBlock, reset or
// releaseResources; at a sample rate the plug-in cannot run it passes its input through, reports a
// latency of 0 and says why; and host blocks longer than the prepared size are split so that no
// bus, main input or sidechain, is read or written beyond the prepared buffers.

#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/chain/QNT0007DSP.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

using juce::AudioChannelSet;
using juce::KVXAudioProcessor;

namespace
{
constexpr double rate = 48000.0;

/** A block of distinct test signals: each channel (main input and sidechain) its own sine. */
juce::AudioBuffer<float> testBlock (int channels, int frames, int offset)
{
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.6f * static_cast<float> (std::sin ((0.011 + 0.007 * c) * (offset + i) + c)));

    return buffer;
}

/** The play head of a host that throws while the flag is set. */
struct ThrowingPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (throwing)
            throw std::runtime_error ("play head failed");

        return {};
    }

    bool throwing = true;
};

/** The product's limiter, whose reset throws while the flag is set. */
struct ResetFailingDSP : QNT0007DSP
{
    using QNT0007DSP::QNT0007DSP;

    void reset() override
    {
        if (failing.load())
            throw std::runtime_error ("instance reset failed");

        QNT0007DSP::reset();
    }

    static inline std::atomic<bool> failing{false};
};

class BoundaryTest : public ::testing::Test
{
protected:
    BoundaryTest() { useTemporaryHome(); }

    /** Renders one block and returns whether the main outputs hold the main input unchanged
        (a mono input on both channels of a stereo output). */
    static bool passesThrough (KVXAudioProcessor& p, int offset = 0)
    {
        const int in = p.getMainBusNumInputChannels();
        const int out = p.getMainBusNumOutputChannels();
        const int channels = std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
        auto buffer = testBlock (channels, 300, offset);
        const auto input = buffer;
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        for (int c = 0; c < out; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (c, i) != input.getSample (c % in, i))
                    return false;

        return true;
    }

    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F (BoundaryTest, ARateThePluginCannotRunPassesTheInputThroughAndSaysWhy)
{
    const struct Case
    {
        const char* name;
        double rate;
        AudioChannelSet in, out;
    } cases[] = {
        {"0 Hz", 0.0, AudioChannelSet::stereo(), AudioChannelSet::stereo()},
        {"4 kHz", 4000.0, AudioChannelSet::stereo(), AudioChannelSet::stereo()},
        {"4 kHz mono to stereo", 4000.0, AudioChannelSet::mono(), AudioChannelSet::stereo()},
        {"just below 8 kHz", 7999.0, AudioChannelSet::mono(), AudioChannelSet::mono()},
        {"negative", -44100.0, AudioChannelSet::mono(), AudioChannelSet::mono()},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), AudioChannelSet::stereo(),
         AudioChannelSet::stereo()},
        {"infinite", std::numeric_limits<double>::infinity(), AudioChannelSet::stereo(), AudioChannelSet::stereo()},
        // Far above any audio interface: building for it would take minutes and gigabytes.
        {"50 MHz", 5.0e7, AudioChannelSet::stereo(), AudioChannelSet::stereo()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        AUStyleHost host (p);
        ASSERT_TRUE (host.negotiate (c.in, c.out, c.in));

        EXPECT_NO_THROW (host.prepare (c.rate, 512));
        EXPECT_EQ (p.getLatencySamples(), 0);
        const auto why = p.getProcessingError();
        EXPECT_TRUE (why.contains ("8000 to 768000 Hz")) << why;
        EXPECT_TRUE (why.contains ("passes through")) << why;

        for (int block = 0; block < 5; ++block)
            EXPECT_TRUE (passesThrough (p, block * 300));

        // Said once, and not again by every block.
        EXPECT_EQ (p.getProcessingError(), why);
        EXPECT_NO_THROW (p.reset());
        EXPECT_NO_THROW (p.releaseResources());

        // A rate it can run at brings the processing back and clears the reason.
        EXPECT_NO_THROW (host.prepare (rate, 512));
        EXPECT_TRUE (p.getProcessingError().isEmpty());
        EXPECT_GT (p.getLatencySamples(), 0);
        EXPECT_FALSE (passesThrough (p));
    }
}

TEST_F (BoundaryTest, ABadRateAfterAGoodOneDropsTheDSPAndReportsLatencyZero)
{
    KVXAudioProcessor p;
    AUStyleHost host (p);
    ASSERT_TRUE (host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
    host.prepare (rate, 512);
    ASSERT_GT (p.getLatencySamples(), 0);
    EXPECT_FALSE (passesThrough (p));

    EXPECT_NO_THROW (host.prepare (4000.0, 512));
    ASSERT_FALSE (host.latencyReports.empty());
    EXPECT_EQ (host.latencyReports.back(), 0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_TRUE (passesThrough (p));
    EXPECT_FALSE (p.getProcessingError().isEmpty());

    const auto* published = p.readAudioParamsForTimer();
    ASSERT_NE (published, nullptr);
    EXPECT_EQ (published->latency, 0);
    EXPECT_EQ (published->hostSampleRate, 0.0);
}

TEST_F (BoundaryTest, AnExceptionInABlockStaysInsideAndTheInputPassesThroughUntilAReset)
{
    const struct Case
    {
        const char* name;
        bool fromPlayHead;
    } cases[] = {{"the host's play head", true}, {"a function queued for the audio thread", false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor p;
        AUStyleHost host (p);
        ASSERT_TRUE (host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        host.prepare (rate, 512);

        ThrowingPlayHead playHead;
        playHead.throwing = c.fromPlayHead;
        p.setPlayHead (&playHead);

        if (!c.fromPlayHead)
            p.audioQueue.push ([] (KVXAudioProcessor*) { throw std::out_of_range ("array::at"); });

        auto buffer = testBlock (4, 256, 0);
        juce::MidiBuffer midi;
        EXPECT_NO_THROW (p.processBlock (buffer, midi));
        EXPECT_NO_THROW (p.processBlockBypassed (buffer, midi));

        const auto why = p.getProcessingError();
        EXPECT_TRUE (why.contains (c.fromPlayHead ? "play head failed" : "array::at")) << why;

        playHead.throwing = false;
        EXPECT_TRUE (passesThrough (p, 256));
        EXPECT_EQ (p.getProcessingError(), why);

        // The host's reset starts afresh.
        EXPECT_NO_THROW (p.reset());
        EXPECT_TRUE (p.getProcessingError().isEmpty());
        EXPECT_FALSE (passesThrough (p, 512));
        p.setPlayHead (nullptr);
    }
}

TEST_F (BoundaryTest, AnExceptionInResetStaysInsideUntilTheNextPreparation)
{
    KVXAudioProcessor p;
    p.dspFactory = [] (const QNTAbstractDSP::HostConfig& config, unsigned factor) -> std::shared_ptr<QNTAbstractDSP>
    { return std::make_shared<ResetFailingDSP> (config, factor); };

    AUStyleHost host (p);
    ASSERT_TRUE (host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
    host.prepare (rate, 512);
    EXPECT_FALSE (passesThrough (p));

    ResetFailingDSP::failing = true;
    EXPECT_NO_THROW (p.reset());
    EXPECT_TRUE (p.getProcessingError().contains ("instance reset failed")) << p.getProcessingError();
    EXPECT_TRUE (passesThrough (p));

    EXPECT_NO_THROW (p.reset());
    EXPECT_TRUE (passesThrough (p));

    // A preparation with the same configuration would only reset the instance again: after a
    // failure it builds a new DSP host, which processes again.
    EXPECT_NO_THROW (host.prepare (rate, 512));
    ResetFailingDSP::failing = false;
    EXPECT_NO_THROW (host.prepare (rate, 512));
    EXPECT_TRUE (p.getProcessingError().isEmpty()) << p.getProcessingError();
    EXPECT_FALSE (passesThrough (p));
}

TEST_F (BoundaryTest, ADSPHostThatCannotBeBuiltIsReportedNotThrown)
{
    KVXAudioProcessor p;
    p.dspFactory = [] (const QNTAbstractDSP::HostConfig&, unsigned) -> std::shared_ptr<QNTAbstractDSP>
    { throw std::bad_alloc(); };

    AUStyleHost host (p);
    EXPECT_NO_THROW (host.prepare (rate, 512));
    EXPECT_TRUE (p.getProcessingError().contains ("bad_alloc")) << p.getProcessingError();
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_TRUE (passesThrough (p));
}

// An HQ Mode change whose instance cannot be built leaves the playing instance running (after the
// switch fade), counts the failure, and a later change builds again.
TEST_F (BoundaryTest, AnInstanceThatCannotBeBuiltLeavesThePlayingOneAndALaterChangeSucceeds)
{
    static std::atomic<bool> failing{false};
    KVXAudioProcessor p;
    p.dspFactory = [] (const QNTAbstractDSP::HostConfig& config, unsigned factor) -> std::shared_ptr<QNTAbstractDSP>
    {
        if (failing.load())
            throw std::bad_alloc();

        return std::make_shared<QNT0007DSP> (config, factor);
    };

    AUStyleHost host (p);
    ASSERT_TRUE (host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
    host.prepare (rate, 512);
    const auto plainLatency = p.getLatencySamples();

    const auto outputLevel = [&p]
    {
        auto buffer = testBlock (p.getTotalNumInputChannels(), 512, 0);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 0, buffer.getNumSamples());
    };

    const auto setHQ = [&p] (float v) { p.parameters[QNT0007Parameters::hqMode]->setValueNotifyingHost (v); };

    // The first blocks drop the oversampled instance prepared in advance, so that "hq" on must
    // build one.
    for (int i = 0; i < 4; ++i)
        outputLevel();

    failing = true;
    setHQ (1.0f);
    const bool reported = AUStyleHost::pumpUntil (
        [&]
        {
            outputLevel();
            return p.getDSPBuildFailures() > 0;
        });
    ASSERT_TRUE (reported) << "the failed build was never reported";

    // The switch fade comes back within its 0.25 s; well after it, the old instance is heard.
    for (int i = 0; i < 60; ++i)
        outputLevel();

    EXPECT_GT (outputLevel(), 0.01f);
    EXPECT_EQ (p.getLatencySamples(), plainLatency);
    EXPECT_TRUE (p.getProcessingError().isEmpty()) << p.getProcessingError();

    failing = false;
    setHQ (0.0f);
    outputLevel();
    setHQ (1.0f);
    EXPECT_TRUE (AUStyleHost::pumpUntil (
        [&]
        {
            outputLevel();
            return p.getLatencySamples() != plainLatency;
        }))
        << "a later HQ change did not build";
    EXPECT_EQ (p.getDSPBuildFailures(), 1);
    failing = false;
}

TEST_F (BoundaryTest, ReleasingResourcesInEveryStateThrowsNothing)
{
    KVXAudioProcessor p;
    AUStyleHost host (p);
    EXPECT_NO_THROW (p.releaseResources());
    host.prepare (0.0, 512);
    EXPECT_NO_THROW (p.releaseResources());
    host.prepare (rate, 512);
    EXPECT_NO_THROW (p.releaseResources());
    EXPECT_NO_THROW (p.releaseResources());
    EXPECT_FALSE (passesThrough (p));
}

//==============================================================================
TEST_F (BoundaryTest, BlocksLongerThanPreparedAreSplitOnEveryBus)
{
    constexpr int prepared = 256;
    constexpr int frames = 20000;

    const struct Case
    {
        const char* name;
        AudioChannelSet in, out, sidechain;
        bool listen;
    } cases[] = {
        {"stereo with a stereo sidechain", AudioChannelSet::stereo(), AudioChannelSet::stereo(),
         AudioChannelSet::stereo(), false},
        {"stereo with a mono sidechain", AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::mono(),
         false},
        {"mono with a mono sidechain", AudioChannelSet::mono(), AudioChannelSet::mono(), AudioChannelSet::mono(),
         false},
        {"mono to stereo with a mono sidechain", AudioChannelSet::mono(), AudioChannelSet::stereo(),
         AudioChannelSet::mono(), false},
        {"stereo sidechain listened to", AudioChannelSet::stereo(), AudioChannelSet::stereo(),
         AudioChannelSet::stereo(), true},
        {"mono sidechain listened to", AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::mono(),
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The external sidechain drives the limiter (or is heard), so every sample of it counts.
        const auto render = [&] (const std::vector<int>& sizes)
        {
            KVXAudioProcessor p;
            AUStyleHost host (p);
            EXPECT_TRUE (host.negotiate (c.in, c.out, c.sidechain));
            p.parameters[QNT0007Parameters::sidechainSource]->setValueNotifyingHost (1.0f);
            p.parameters[QNT0007Parameters::sidechainListen]->setValueNotifyingHost (c.listen ? 1.0f : 0.0f);
            p.parameters[QNT0007Parameters::threshold]->setValueNotifyingHost (0.3f);
            host.prepare (rate, prepared);

            const int channels = std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
            EXPECT_EQ (p.getTotalNumInputChannels(), c.in.size() + c.sidechain.size());
            std::vector<std::vector<float>> out (static_cast<size_t> (c.out.size()), std::vector<float> (frames));
            size_t next = 0;

            for (int start = 0; start < frames;)
            {
                const int n = std::min (sizes[next++ % sizes.size()], frames - start);

                // Exactly the host's channels and frames: reading or writing past them is an
                // overrun the sanitizer build reports.
                auto buffer = testBlock (channels, n, start);
                host.render (buffer);

                for (int ch = 0; ch < c.out.size(); ++ch)
                    std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n,
                               out[static_cast<size_t> (ch)].data() + start);

                start += n;
            }

            return out;
        };

        const auto reference = render ({prepared});
        const auto longer = render ({prepared * 4, 1000, prepared + 1, 4097, 3});

        for (size_t ch = 0; ch < reference.size(); ++ch)
            for (size_t i = 0; i < static_cast<size_t> (frames); ++i)
                ASSERT_NEAR (longer[ch][i], reference[ch][i], 1.0e-5f) << "channel " << ch << " frame " << i;
    }
}
