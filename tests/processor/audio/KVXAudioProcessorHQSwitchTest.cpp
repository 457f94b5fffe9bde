#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "dsp/host/QNTPublicDSP.h"
#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
using P = QNT0007Parameters;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A steady, dense programme the limiter works on all the time: two tones and noise, about
    +3 dBFS at its peaks, the same in every render. */
std::vector<std::vector<float>> programme (int frames)
{
    std::vector<std::vector<float>> s (2, std::vector<float> (static_cast<size_t> (frames)));
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-0.3f, 0.3f);

    for (int i = 0; i < frames; ++i)
        for (size_t c = 0; c < 2; ++c)
            s[c][static_cast<size_t> (i)] =
                static_cast<float> (0.8 * std::sin (2.0 * M_PI * 220.0 * i / rate + static_cast<double> (c)) +
                                    0.3 * std::sin (2.0 * M_PI * 3100.0 * i / rate)) +
                noise (rng);

    return s;
}

/** How the blocks after a switch follow each other. */
enum class Pace
{
    realTime,     ///< a millisecond between blocks, as a host playing in real time leaves the work thread
    instantBuild, ///< the next block only once the work thread is done: builds and releases that take no time
    flatOut       ///< as fast as possible, as a host's export or bounce renders
};

/** One processor in the test host, as a host plays it: Threshold -6 dB, Ratio 8:1, and HQ Mode
    switched at a frame when asked. No host realignment: the output is what the plug-in gives.
    Offline, the processor is told it runs non-realtime (as a host's export tells it); every
    instance then takes buildTime longer to build. */
struct Render
{
    explicit Render (bool hqFromStart, bool offline = false, std::chrono::milliseconds buildTime = {})
    {
        if (offline)
        {
            processor.setNonRealtime (true);
            processor.dspFactory =
                [build = processor.dspFactory, buildTime] (const QNTAbstractDSP::HostConfig& config, unsigned factor)
            {
                std::this_thread::sleep_for (buildTime);
                return build (config, factor);
            };
        }

        processor.parameters[P::threshold]->setValueNotifyingHost (normaliseParameter (P::threshold, -6.0f));
        processor.parameters[P::ratio]->setValueNotifyingHost (normaliseParameter (P::ratio, 2.0f));
        processor.parameters[P::hqMode]->setValueNotifyingHost (hqFromStart ? 1.0f : 0.0f);
        EXPECT_TRUE (host.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                                     juce::AudioChannelSet::stereo()));
        host.prepare (rate, blockSize);
    }

    /** Renders the input; at switchFrame (a block start, or -1 for never) HQ Mode goes to hqTo. */
    std::vector<std::vector<float>> run (const std::vector<std::vector<float>>& input, int switchFrame = -1,
                                         bool hqTo = true, Pace pace = Pace::realTime)
    {
        const auto frames = static_cast<int> (input[0].size());
        std::vector<std::vector<float>> out (2, std::vector<float> (input[0].size()));

        for (int start = 0; start < frames; start += blockSize)
        {
            if (start == switchFrame)
                processor.parameters[P::hqMode]->setValueNotifyingHost (hqTo ? 1.0f : 0.0f);

            const int n = std::min (blockSize, frames - start);
            juce::AudioBuffer<float> buffer (4, n);

            for (int c = 0; c < 4; ++c)
                buffer.copyFrom (c, 0, input[static_cast<size_t> (c % 2)].data() + start, n);

            host.render (buffer);

            for (size_t c = 0; c < 2; ++c)
                std::copy (buffer.getReadPointer (static_cast<int> (c)),
                           buffer.getReadPointer (static_cast<int> (c)) + n, out[c].data() + start);

            if (pace == Pace::instantBuild)
                processor.dspHost->waitForWorkThread();

            // The new instance is built on the DSP host's work thread while the host plays; in real
            // time each block waits until the build could have run.
            if (pace == Pace::realTime && start >= switchFrame && switchFrame >= 0)
                juce::Thread::sleep (1);
        }

        return out;
    }

    juce::KVXAudioProcessor processor;
    AUStyleHost host{processor};
};

/** The largest peak of |x| in windows of w frames, both channels. */
std::vector<float> windowPeaks (const std::vector<std::vector<float>>& x, int w)
{
    std::vector<float> peaks;

    for (size_t start = 0; start < x[0].size(); start += static_cast<size_t> (w))
    {
        float peak = 0.0f;

        for (const auto& channel : x)
            for (size_t i = start; i < std::min (channel.size(), start + static_cast<size_t> (w)); ++i)
                peak = std::max (peak, std::abs (channel[i]));

        peaks.push_back (peak);
    }

    return peaks;
}

/** The longest run of frames in which every channel is exactly 0. */
size_t longestSilence (const std::vector<std::vector<float>>& x)
{
    size_t longest = 0;
    size_t run = 0;

    for (size_t i = 0; i < x[0].size(); ++i)
    {
        const bool silent = std::all_of (x.begin(), x.end(), [i] (const auto& channel) { return channel[i] == 0.0f; });
        run = silent ? run + 1 : 0;
        longest = std::max (longest, run);
    }

    return longest;
}

/** The largest excess in dB of the switched render's window peaks over the louder of the two
    references' peaks in the same window, and the frame where it is. */
struct Excess
{
    float decibels = -200.0f;
    size_t frame = 0;
};

Excess largestExcess (const std::vector<float>& peaks, const std::vector<float>& peaksBefore,
                      const std::vector<float>& peaksAfter, int window)
{
    Excess worst;

    for (size_t k = 0; k < peaks.size(); ++k)
    {
        const auto reference = std::max (peaksBefore[k], peaksAfter[k]);
        const auto excess = 20.0f * std::log10 (std::max (peaks[k], 1.0e-9f) / std::max (reference, 1.0e-9f));

        if (excess > worst.decibels)
            worst = {excess, k * static_cast<size_t> (window)};
    }

    return worst;
}

class HQSwitchTest : public ::testing::Test
{
protected:
    HQSwitchTest() { useTemporaryHome(); }

    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

// A new instance faded in together with its input met the programme with its gain reduction
// idle and let it through about 2 dB too loud for some 30 ms; an unfaded input with the output
// fading in at the swap stepped the output where the first input arrived after the latency (the
// automation storm test shows that one).
TEST_F (HQSwitchTest, TheOwnOutputAcrossASwitchStaysWithinBothModesLevels)
{
    // Across the swap the output fades out to silence, waits for the new instance and its warm-up
    // and fades in again; nowhere may it be louder than either mode plays the same programme.
    // Peaks in windows of 256 frames, the switched render against the louder of the two references.
    constexpr int frames = 48000 * 3;
    constexpr int window = 256;
    constexpr float allowedExcessDecibels = 0.5f;
    const auto input = programme (frames);
    constexpr int switchFrame = blockSize * 94; // about 1 s in

    for (const bool toHQ : {true, false})
    {
        SCOPED_TRACE (toHQ ? "HQ Mode off to on" : "HQ Mode on to off");
        Render before (!toHQ);
        const auto peaksBefore = windowPeaks (before.run (input), window);
        Render after (toHQ);
        const auto peaksAfter = windowPeaks (after.run (input), window);
        Render switched (!toHQ);
        const auto peaks = windowPeaks (switched.run (input, switchFrame, toHQ), window);

        const auto worst = largestExcess (peaks, peaksBefore, peaksAfter, window);
        const bool wentSilent = std::find (peaks.begin(), peaks.end(), 0.0f) != peaks.end();

        RecordProperty (toHQ ? "largestExcessToHQ" : "largestExcessFromHQ", std::to_string (worst.decibels) + " dB");
        EXPECT_TRUE (wentSilent) << "no swap happened";
        EXPECT_LE (worst.decibels, allowedExcessDecibels)
            << "at frame " << worst.frame << ", the switch at " << switchFrame;

        // Once the fade-in is over the output is the new mode's.
        const auto settled = peaks.size() - 1;
        EXPECT_NEAR (peaks[settled], peaksAfter[settled], 0.05f * peaksAfter[settled]);
    }
}

// A host's export renders faster than real time: the output stayed faded out until the work thread
// had built the other mode's instance, which took many blocks' worth of audio, so the export had
// from 0.5 s to several seconds of silence where the switch was. Offline the block waits for the
// build, and the switch sounds as it does in real time with a build that takes no time.
TEST_F (HQSwitchTest, AnOfflineRenderWaitsForTheBuildAndSoundsAsAnInstantBuildInRealTime)
{
    constexpr int frames = 48000 * 2;
    constexpr int window = 256;
    constexpr float allowedExcessDecibels = 0.5f;               // as across a switch in real time
    constexpr auto buildTime = std::chrono::milliseconds (150); // far longer than a block takes offline
    const auto input = programme (frames);
    constexpr int switchFrame = blockSize * 47; // about 0.5 s in

    for (const bool toHQ : {true, false})
    {
        SCOPED_TRACE (toHQ ? "HQ Mode off to on" : "HQ Mode on to off");
        Render before (!toHQ);
        const auto peaksBefore = windowPeaks (before.run (input), window);
        Render after (toHQ);
        const auto peaksAfter = windowPeaks (after.run (input), window);

        // What the swap is silent for by design: from the end of the fade-out to the start of the
        // fade-in, the new instance's warm-up included.
        Render instant (!toHQ);
        const auto reference = instant.run (input, switchFrame, toHQ, Pace::instantBuild);
        const auto designedSilence = longestSilence (reference);
        ASSERT_GT (designedSilence, 0u) << "no swap happened";

        Render offline (!toHQ, true, buildTime);
        const auto exported = offline.run (input, switchFrame, toHQ, Pace::flatOut);
        EXPECT_EQ (offline.processor.dspHost->isHQActive(), toHQ);

        const auto silence = longestSilence (exported);
        RecordProperty (toHQ ? "offlineSilenceToHQ" : "offlineSilenceFromHQ", std::to_string (silence) + " frames");
        EXPECT_LE (silence, designedSilence) << "silent for " << silence / rate << " s";

        const auto peaks = windowPeaks (exported, window);
        const auto worst = largestExcess (peaks, peaksBefore, peaksAfter, window);
        EXPECT_LE (worst.decibels, allowedExcessDecibels)
            << "at frame " << worst.frame << ", the switch at " << switchFrame;

        const auto settled = peaks.size() - 1;
        EXPECT_NEAR (peaks[settled], peaksAfter[settled], 0.05f * peaksAfter[settled]);

        // The same blocks, the same swap at the same block: the same samples.
        float largestDifference = 0.0f;
        size_t firstDifference = exported[0].size();

        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < exported[c].size(); ++i)
            {
                largestDifference = std::max (largestDifference, std::abs (exported[c][i] - reference[c][i]));

                if (exported[c][i] != reference[c][i])
                    firstDifference = std::min (firstDifference, i);
            }

        EXPECT_EQ (largestDifference, 0.0f)
            << "from frame " << firstDifference << ", the switch at " << switchFrame << "; silent for " << silence
            << " frames, " << designedSilence << " by design";
    }
}

namespace
{
/** Holds the builds of a processor's instances at a gate the test opens: a build that takes as
    long as the test wants, without timing anything. */
struct BuildGate
{
    void close()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        open = false;
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            open = true;
        }

        opened.notify_all();
    }

    void pass()
    {
        std::unique_lock<std::mutex> lock (mutex);
        opened.wait (lock, [this] { return open; });
    }

    std::mutex mutex;
    std::condition_variable opened;
    bool open = true;
};

/** The processor as a format wrapper of the given kind builds it. */
std::unique_ptr<juce::KVXAudioProcessor> makeProcessorAs (juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<juce::KVXAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

/** The latency a processor prepared in the mode reports. */
int latencyOfMode (bool hq, int block)
{
    juce::KVXAudioProcessor processor;
    AUStyleHost host{processor};
    processor.parameters[P::hqMode]->setValueNotifyingHost (hq ? 1.0f : 0.0f);
    EXPECT_TRUE (host.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                                 juce::AudioChannelSet::stereo()));
    host.prepare (rate, block);
    return processor.getLatencySamples();
}
} // namespace

// A host that compensates latency re-aligns the track when it learns the new latency, splicing
// whatever sounds there. The new latency was told only at the swap, after the build, and the
// fade-in started after the new instance's warm-up whether or not the host had heard of it yet:
// the splice fell inside the fade-in or after it. The host must be told in the first silent block,
// and the output stay silent until it can have acted: the hold's blocks after it heard.
TEST_F (HQSwitchTest, TheNewLatencyIsToldInTheFirstSilentBlockAndTheSilenceOutlastsTheHostsReAlignment)
{
    struct Case
    {
        const char* name;
        bool toHQ;
        int block;
        bool buildHeldBack;    ///< the build ends three blocks into the silence, else before the next block
        bool viaMessageThread; ///< VST3: the host hears of the latency once the message thread tells it
        int heardAfter;        ///< with viaMessageThread, silent blocks before the message thread runs
    };

    const Case cases[] = {
        {"to HQ, a slow build, LV2-style report", true, 512, true, false, 0},
        {"from HQ, a slow build, LV2-style report", false, 512, true, false, 0},
        {"to HQ, blocks longer than the warm-up", true, 4096, false, false, 0},
        {"to HQ, VST3 report heard late", true, 512, false, true, 4},
        {"from HQ, VST3 report heard late, a slow build", false, 256, true, true, 6},
    };

    constexpr int settleFrames = 12000;
    constexpr int switchFrames = 96000;
    constexpr int silentStart = 16;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto newLatency = latencyOfMode (c.toHQ, c.block);
        ASSERT_NE (newLatency, latencyOfMode (!c.toHQ, c.block));

        auto processor = makeProcessorAs (c.viaMessageThread ? juce::AudioProcessor::wrapperType_VST3
                                                             : juce::AudioProcessor::wrapperType_Undefined);
        AUStyleHost host{*processor};
        BuildGate gate;
        processor->dspFactory =
            [build = processor->dspFactory, &gate] (const QNTAbstractDSP::HostConfig& config, unsigned factor)
        {
            gate.pass();
            return build (config, factor);
        };
        processor->parameters[P::hqMode]->setValueNotifyingHost (c.toHQ ? 0.0f : 1.0f);
        ASSERT_TRUE (host.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                                     juce::AudioChannelSet::stereo()));
        host.prepare (rate, c.block);

        juce::AudioBuffer<float> buffer (4, c.block);
        int frame = 0;
        const auto render = [&]
        {
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < c.block; ++i)
                    buffer.setSample (
                        ch, i, static_cast<float> (0.5 * std::sin (2.0 * M_PI * 220.0 * (frame + i) / rate + ch % 2)));

            frame += c.block;
            host.render (buffer);
        };
        const auto silentFrom = [&] (int n)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    if (buffer.getSample (ch, i) != 0.0f)
                        return false;

            return true;
        };

        while (frame < settleFrames)
        {
            render();
            processor->dspHost->waitForWorkThread();
        }

        if (c.buildHeldBack)
            gate.close();

        processor->parameters[P::hqMode]->setValueNotifyingHost (c.toHQ ? 1.0f : 0.0f);

        // Blocks counted from the first that starts silent; the host hears of the latency after the
        // block that shows it (LV2), or once the message thread has run (VST3).
        int silentBlock = -1;
        int heardBlock = -1;
        int loudInHold = -1;

        for (int b = 0; frame < settleFrames + switchFrames; ++b)
        {
            render();

            if (silentBlock < 0 && silentFrom (silentStart))
            {
                silentBlock = b;
                EXPECT_EQ (processor->getLatencySamples(), newLatency)
                    << "the latency shown in the first silent block, block " << b;

                if (!c.viaMessageThread)
                    heardBlock = b;
            }

            if (silentBlock < 0)
            {
                if (!c.buildHeldBack)
                    processor->dspHost->waitForWorkThread();

                continue;
            }

            const int intoSilence = b - silentBlock;

            if (c.viaMessageThread && intoSilence == c.heardAfter)
            {
                ASSERT_TRUE (AUStyleHost::pumpUntil (
                    [&] { return !processor->asyncUpdates.isPending() && !processor->asyncUpdates.isRequestOwed(); }));
                heardBlock = b;
            }

            const auto hold =
                c.viaMessageThread ? QNTPublicDSP::deferredReportHoldBlocks : QNTPublicDSP::reportHoldBlocks;

            if ((heardBlock < 0 || b <= heardBlock + static_cast<int> (hold)) && loudInHold < 0 &&
                !silentFrom (c.block))
                loudInHold = b;

            if (c.buildHeldBack && intoSilence == 3)
                gate.release();

            if (!c.buildHeldBack || intoSilence >= 3)
                processor->dspHost->waitForWorkThread();
        }

        gate.release();
        ASSERT_GE (silentBlock, 0) << "no switch happened";
        EXPECT_EQ (loudInHold, -1) << "sounds in block " << loudInHold << ", silent from block " << silentBlock
                                   << ", the host heard of the latency after block " << heardBlock;
        EXPECT_EQ (processor->dspHost->isHQActive(), c.toHQ);
        EXPECT_EQ (processor->getLatencySamples(), newLatency);
        EXPECT_FALSE (silentFrom (c.block)) << "the switch never faded back in";
    }
}
