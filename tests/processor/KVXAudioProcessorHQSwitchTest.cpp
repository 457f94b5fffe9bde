#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "framework/processor/KVXAudioProcessor.h"
#include "product/QNT0007Parameters.h"
#include "product/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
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
            s[c][static_cast<size_t> (i)] = static_cast<float> (0.8 * std::sin (2.0 * M_PI * 220.0 * i / rate + static_cast<double> (c))
                                                                + 0.3 * std::sin (2.0 * M_PI * 3100.0 * i / rate))
                                            + noise (rng);

    return s;
}

/** One processor in the test host, as a host plays it: Threshold -6 dB, Ratio 8:1, and HQ Mode
    switched at a frame when asked. No host realignment: the output is what the plug-in gives. */
struct Render
{
    explicit Render (bool hqFromStart)
    {
        processor.parameters[P::threshold]->setValueNotifyingHost (normaliseParameter (P::threshold, -6.0f));
        processor.parameters[P::ratio]->setValueNotifyingHost (normaliseParameter (P::ratio, 2.0f));
        processor.parameters[P::hqMode]->setValueNotifyingHost (hqFromStart ? 1.0f : 0.0f);
        EXPECT_TRUE (host.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
        host.prepare (rate, blockSize);
    }

    /** Renders the input; at switchFrame (a block start, or -1 for never) HQ Mode goes to hqTo. */
    std::vector<std::vector<float>> run (const std::vector<std::vector<float>>& input, int switchFrame = -1, bool hqTo = true)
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
                std::copy (buffer.getReadPointer (static_cast<int> (c)), buffer.getReadPointer (static_cast<int> (c)) + n,
                           out[c].data() + start);

            // The new instance is built on the DSP host's work thread while the host plays; here
            // blocks come faster than real time, so each waits until the build could have run.
            if (start >= switchFrame && switchFrame >= 0)
                juce::Thread::sleep (1);
        }

        return out;
    }

    juce::KVXAudioProcessor processor;
    AUStyleHost host {processor};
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

class HQSwitchTest : public ::testing::Test
{
protected:
    HQSwitchTest () { useTemporaryHome(); }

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
        Render before (! toHQ);
        const auto peaksBefore = windowPeaks (before.run (input), window);
        Render after (toHQ);
        const auto peaksAfter = windowPeaks (after.run (input), window);
        Render switched (! toHQ);
        const auto peaks = windowPeaks (switched.run (input, switchFrame, toHQ), window);

        float worst = -200.0f;
        size_t worstAt = 0;
        bool wentSilent = false;

        for (size_t k = 0; k < peaks.size(); ++k)
        {
            const auto reference = std::max (peaksBefore[k], peaksAfter[k]);
            const auto excess = 20.0f * std::log10 (std::max (peaks[k], 1.0e-9f) / std::max (reference, 1.0e-9f));
            wentSilent = wentSilent || peaks[k] == 0.0f;

            if (excess > worst)
            {
                worst = excess;
                worstAt = k * window;
            }
        }

        RecordProperty (toHQ ? "largestExcessToHQ" : "largestExcessFromHQ", std::to_string (worst) + " dB");
        EXPECT_TRUE (wentSilent) << "no swap happened";
        EXPECT_LE (worst, allowedExcessDecibels) << "at frame " << worstAt << ", the switch at " << switchFrame;

        // Once the fade-in is over the output is the new mode's.
        const auto settled = peaks.size() - 1;
        EXPECT_NEAR (peaks[settled], peaksAfter[settled], 0.05f * peaksAfter[settled]);
    }
}
