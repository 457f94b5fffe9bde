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
#include <memory>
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
