#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

// A host automating every parameter and its bypass switch at random, as a careless automation lane
// or a controller surface does, on a sine the limiter is reducing. Every change glides (ramps,
// crossfades, the switchers' fades), so the output never jumps by more than a sine of its local
// level moves plus what those fades add. That holds for Sidechain Source too while Sidechain
// Listen sends the key to the output: the heard key fades from one source to the other.

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

struct Storm
{
    unsigned seed;
    int seconds;
};
} // namespace

TEST (KVXAutomationStormTest, ASeededStormOfEveryParameterAndBypassNeverStepsTheOutput)
{
    useTemporaryHome();
    juce::ScopedJuceInitialiser_GUI gui;

    for (const auto& storm : {Storm{20261217u, 10}, Storm{7u, 10}, Storm{4242u, 10}})
    {
        SCOPED_TRACE ("seed " + std::to_string (storm.seed));
        juce::KVXAudioProcessor p;
        AUStyleHost host (p);
        ASSERT_TRUE (host.negotiate (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(),
                                     juce::AudioChannelSet::stereo()));
        p.parameters[QNT0007Parameters::threshold]->setValueNotifyingHost (0.3f);
        host.prepare (rate, blockSize);

        std::mt19937 rng (storm.seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const int blocks = static_cast<int> (storm.seconds * rate) / blockSize;
        std::vector<float> out;
        out.reserve (static_cast<size_t> (blocks * blockSize));
        bool bypassed = false;

        for (int b = 0; b < blocks; ++b)
        {
            // Bursts, where most parameters move within 20 ms, between quieter stretches.
            const auto chance = b % 40 < 4 ? 0.5f : 0.02f;

            for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
            {
                if (i == QNT0007Parameters::resetMeters || unit (rng) >= chance)
                    continue;

                p.parameters[i]->setValueNotifyingHost (unit (rng));
            }

            if (unit (rng) < chance / 4)
                host.setBypass (bypassed = !bypassed);

            juce::AudioBuffer<float> buffer (4, blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                const double t = b * blockSize + i;
                buffer.setSample (0, i, static_cast<float> (0.5 * std::sin (0.013 * t)));
                buffer.setSample (1, i, static_cast<float> (0.5 * std::sin (0.017 * t + 1.0)));
                buffer.setSample (2, i, static_cast<float> (0.3 * std::sin (0.011 * t)));
                buffer.setSample (3, i, static_cast<float> (0.3 * std::sin (0.019 * t + 2.0)));
            }

            host.render (buffer);

            for (int i = 0; i < blockSize; ++i)
                out.push_back (buffer.getSample (0, i));
        }

        // The local level: the largest magnitude within 10 ms either side. The sines move by at most
        // 0.019 of their level per sample; the limiter, colour stage and fades at most double that.
        const int half = static_cast<int> (0.01 * rate);
        double worst = 0.0;
        size_t worstAt = 0;

        for (size_t i = static_cast<size_t> (half) + 1; i + static_cast<size_t> (half) < out.size(); ++i)
        {
            float level = 0.0f;

            for (size_t j = i - static_cast<size_t> (half); j <= i + static_cast<size_t> (half); ++j)
                level = std::max (level, std::abs (out[j]));

            const auto ratio = std::abs (out[i] - out[i - 1]) / std::max (level, 1.0e-3f);

            if (ratio > worst)
            {
                worst = ratio;
                worstAt = i;
            }
        }

        std::cout << "worst step " << worst << " of the local level at " << static_cast<double> (worstAt) / rate
                  << " s\n";
        EXPECT_LT (worst, 0.1);
    }
}
