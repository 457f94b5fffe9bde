#include "dsp/DSPTestSupport.h"
#include "dsp/host/QNTPublicDSP.h"
#include "product/chain/makeQNT0007HostBinding.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

TEST (QNTPublicDSPLimiter, ReportedLatencyIsWhereTheImpulseComesOut)
{
    for (const auto& c : corvane_test::lookaheadLatencyCases())
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, HQ " << (c.hq ? "on" : "off"));
        QNTPublicDSP host (corvane_test::makeHostConfig (c.rate), c.hq, makeQNT0007HostBinding());
        EXPECT_EQ (host.getLatency(), c.latency);

        // A click well below the ceiling, so the limiter leaves its level alone.
        const float level = 0.1f;
        const auto response = corvane_test::hostImpulseResponse (host, level, c.hq, 8);
        const auto peak = corvane_test::peakIndex (response[0]);

        EXPECT_EQ (peak, static_cast<size_t> (c.latency));
        EXPECT_GT (std::abs (response[0][peak]), 0.5f * level);
    }
}

namespace
{
using Signal = std::vector<std::vector<float>>;

constexpr double rate = 48000.0;
constexpr unsigned thresholdIndex = 1;
constexpr unsigned sidechainSourceIndex = 13;

/** Two channels: a 220 Hz sine at 0.7 with noise up to noiseLevel, loud enough for the limiter
    at -12 dB to reduce the gain all the time.
*/
Signal programme (size_t length, unsigned seed, float noiseLevel = 0.1f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> noise (-noiseLevel, noiseLevel);
    Signal x (2, std::vector<float> (length));

    for (size_t i = 0; i < length; ++i)
        for (auto& channel : x)
            channel[i] = 0.7f * static_cast<float> (std::sin (2.0 * 3.141592653589793 * 220.0 * double (i) / rate)) +
                         noise (generator);

    return x;
}

/** Master On/Off for each block by its number. */
using PowerSchedule = std::function<bool (size_t block)>;

/** Any further parameter values for each block by its number, by index. */
using Schedule = std::function<void (size_t block, std::vector<float>& values)>;

/** Renders main (and key on a stereo sidechain bus, read when external) through the limiter at
    -12 dB in blocks of blockSize, routing every parameter before each block as the processor does.
*/
Signal render (
    const Signal& main, const Signal& key, unsigned blockSize, bool hq, bool external,
    const PowerSchedule& power = [] (size_t) { return true; }, const Schedule& schedule = {})
{
    auto config = corvane_test::makeHostConfig (rate, 2, 2, 512);
    config.numSidechainChannels = 2;
    config.sidechainLayout = 1;
    QNTPublicDSP host (config, hq, makeQNT0007HostBinding());

    std::vector<float> values;

    for (const auto& state : host.getActiveDSP()->getParameters())
        values.push_back (state.value);

    values[thresholdIndex] = -12.0f;
    values[sidechainSourceIndex] = external ? 1.0f : 0.0f;
    values[host.getParameterIndices().hq] = hq ? 1.0f : 0.0f;

    auto in = corvane_test::makeBuffer (2, blockSize);
    auto side = corvane_test::makeBuffer (2, blockSize);
    auto out = corvane_test::makeBuffer (2, blockSize);
    Signal result (2);
    const auto length = main[0].size();

    for (size_t start = 0; start < length; start += blockSize)
    {
        const auto n = static_cast<unsigned> (std::min<size_t> (blockSize, length - start));

        for (unsigned c = 0; c < 2; ++c)
        {
            std::copy_n (main[c].begin() + static_cast<long> (start), n, in.getWritePointer (c));
            std::copy_n (key[c].begin() + static_cast<long> (start), n, side.getWritePointer (c));
        }

        values[host.getParameterIndices().power] = power (start / blockSize) ? 1.0f : 0.0f;

        if (schedule)
            schedule (start / blockSize, values);

        for (unsigned p = 0; p < values.size(); ++p)
            host.setParameter (p, false, values[p]);

        host.process (&in, &out, &side, n, true);

        for (unsigned c = 0; c < 2; ++c)
            result[c].insert (result[c].end(), out.getReadPointer (c), out.getReadPointer (c) + n);
    }

    return result;
}
} // namespace

TEST (QNTPublicDSPLimiter, ABurstOfBadSamplesLeavesTheOutputFiniteAndIsForgottenWithinASecond)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float denormal = std::numeric_limits<float>::denorm_min() * 1000.0f;

    struct Case
    {
        const char* name;
        float value;
        bool onSidechain; // the key is read (Sidechain Source external)
        unsigned channel;
        size_t position, length;
        unsigned blockSize;
        bool hq;
        float tolerance; // largest difference from the clean render a second after the burst
    };

    // Bad samples are taken as silence, so the states meet the clean render's again to within
    // rounding. A finite sample far beyond full scale is held at +96 dBFS: the limiter is still
    // releasing that gain reduction a second later, but it is not stuck.
    const Case cases[] = {
        {"one NaN", nan, false, 0, 1000, 1, 512, false, 1e-6f},
        {"+Inf across a block edge", inf, false, 1, 510, 4, 512, false, 1e-6f},
        {"-Inf burst, small blocks", -inf, false, 0, 7000, 64, 64, false, 1e-6f},
        {"denormals", denormal, false, 0, 3000, 500, 256, false, 1e-6f},
        {"NaN in HQ Mode", nan, false, 1, 4000, 3, 512, true, 1e-6f},
        {"NaN on the key", nan, true, 0, 2000, 1, 128, false, 1e-6f},
        {"+Inf on the key, odd blocks", inf, true, 1, 5000, 300, 7, false, 1e-6f},
        {"-Inf on the key in HQ Mode", -inf, true, 0, 6000, 10, 512, true, 1e-6f},
        {"far beyond full scale", 3e38f, false, 0, 3000, 50, 256, false, 0.05f},
        {"far beyond full scale on the key", -3e38f, true, 0, 3000, 50, 256, true, 0.05f},
    };

    const size_t length = 72000; // 1.5 s
    const auto main = programme (length, 1);
    const auto key = programme (length, 2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto badMain = main;
        auto badKey = key;
        auto& target = c.onSidechain ? badKey[c.channel] : badMain[c.channel];
        std::fill_n (target.begin() + static_cast<long> (c.position), c.length, c.value);

        const auto clean = render (main, key, c.blockSize, c.hq, c.onSidechain);
        const auto hit = render (badMain, badKey, c.blockSize, c.hq, c.onSidechain);
        const auto settled = c.position + c.length + static_cast<size_t> (rate);

        for (unsigned ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (ch);
            size_t nonFinite = 0;
            float largestDifference = 0.0f;

            for (size_t i = 0; i < length; ++i)
            {
                nonFinite += !std::isfinite (hit[ch][i]);

                if (i >= settled)
                    largestDifference = std::max (largestDifference, std::abs (hit[ch][i] - clean[ch][i]));
            }

            EXPECT_EQ (nonFinite, 0u);
            EXPECT_LE (largestDifference, c.tolerance) << "a second after the burst";
        }
    }
}

TEST (QNTPublicDSPLimiter, MasterOnOffNeverClicksHoweverOftenItFlips)
{
    // 48 kHz, 256-frame blocks (5.3 ms): the 50 ms crossfade spans nine and a half blocks.
    struct Case
    {
        const char* name;
        PowerSchedule power;
    };

    const auto flips = [] (std::vector<size_t> at)
    {
        return [at] (size_t block)
        { return std::count_if (at.begin(), at.end(), [block] (size_t a) { return a <= block; }) % 2 == 0; };
    };

    const Case cases[] = {
        {"one flip", flips ({40})},
        {"off and on again after the fade", flips ({40, 60})},
        {"off, on, off one block apart", flips ({40, 41, 42})},
        {"off, on one block apart", flips ({40, 41})},
        {"five flips eight blocks apart", flips ({40, 48, 56, 64, 72})},
        {"every block", [] (size_t block) { return block < 40 || block > 80 || block % 2 == 0; }},
        {"every third block", [] (size_t block) { return block < 40 || block > 100 || (block / 3) % 2 == 0; }},
        {"every eleventh block", [] (size_t block) { return block < 40 || block > 150 || (block / 11) % 2 == 0; }},
    };

    const unsigned blockSize = 256;
    const size_t length = 200 * blockSize;
    const auto main = programme (length, 3, 0.0f);
    const auto processed = render (main, main, blockSize, false, false);
    const auto dry = render (main, main, blockSize, false, false, [] (size_t) { return false; });

    // Each output sample mixes a processed and a dry sample, (1 - x) F + x G, so from one sample to
    // the next it moves by at most the larger step of F and G plus the step of x times |G - F|.
    // The position follows a smoothstep over 2400 samples: its steepest step is 1.5 / 2400.
    // Measured from block 30 on, past the limiter's first attack and well before the first flip.
    const auto largestStep = [blockSize] (const std::vector<float>& x)
    {
        float step = 0.0f;

        for (size_t i = 30 * blockSize; i < x.size(); ++i)
            step = std::max (step, std::abs (x[i] - x[i - 1]));

        return step;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = render (main, main, blockSize, false, false, c.power);

        for (unsigned ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (ch);
            float spread = 0.0f;

            for (size_t i = 0; i < length; ++i)
                spread = std::max (spread, std::abs (processed[ch][i] - dry[ch][i]));

            const auto bound = std::max (largestStep (processed[ch]), largestStep (dry[ch])) + 1.5f / 2400.0f * spread;
            EXPECT_LE (largestStep (out[ch]), bound * 1.01f);
        }
    }
}

// Sidechain Listen plays the key, and Sidechain Source takes the key from the main input or the
// sidechain from one block to the next: while the key is heard, a change of source fades across
// instead of stepping from one signal to the other, also when it comes during the listen's own
// fades or flips back before its fade has ended.
TEST (QNTPublicDSPLimiter, ChangingSidechainSourceWhileListeningNeverStepsTheOutput)
{
    using P = QNT0007Parameters;
    constexpr unsigned blockSize = 64; // 1.33 ms: changes can come closer together than any fade

    struct Case
    {
        const char* name;
        bool hq;
        bool startExternal;
        float linkMode;
        float highPass;              // Hz, 20 is off
        double listenFrom, listenTo; // ms
        std::vector<double> changes; // ms, each flips the source
    };

    const Case cases[] = {
        {"main input to sidechain", false, false, 0.0f, 20.0f, 0.0, 2000.0, {600.0}},
        {"sidechain to main input", false, true, 0.0f, 20.0f, 0.0, 2000.0, {600.0}},
        {"in HQ Mode", true, false, 0.0f, 20.0f, 0.0, 2000.0, {600.0}},
        {"back and forth within the fade", false, false, 0.0f, 20.0f, 0.0, 2000.0, {600.0, 601.4, 602.7}},
        {"back and forth in HQ Mode", true, true, 0.0f, 20.0f, 0.0, 2000.0, {600.0, 602.7}},
        {"mid/side through a 60 Hz high-pass", false, false, 1.0f, 60.0f, 0.0, 2000.0, {600.0, 700.0}},
        {"while the listen fades in", false, false, 0.0f, 20.0f, 300.0, 2000.0, {525.0}},
        {"while the listen fades out", false, true, 0.0f, 20.0f, 0.0, 500.0, {550.0}},
    };

    const size_t length = 48000; // 1 s
    Signal main (2, std::vector<float> (length)), key (2, std::vector<float> (length));

    for (size_t i = 0; i < length; ++i)
    {
        const double t = static_cast<double> (i) / rate;

        for (unsigned c = 0; c < 2; ++c)
        {
            main[c][i] = static_cast<float> (0.5 * std::sin (2.0 * 3.141592653589793 * 100.0 * t + 1.0 + c));
            key[c][i] = static_cast<float> (0.3 * std::sin (2.0 * 3.141592653589793 * 150.0 * t + 2.5 - c));
        }
    }

    const auto block = [] (double ms) { return static_cast<size_t> (ms * 0.001 * rate) / blockSize; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = render (
            main, key, blockSize, c.hq, c.startExternal, [] (size_t) { return true; },
            [&] (size_t b, std::vector<float>& values)
            {
                values[P::linkMode] = c.linkMode;
                values[P::sidechainHPF] = c.highPass;
                values[P::sidechainListen] = b >= block (c.listenFrom) && b < block (c.listenTo) ? 1.0f : 0.0f;
                const auto flips =
                    std::count_if (c.changes.begin(), c.changes.end(), [&] (double ms) { return b >= block (ms); });
                values[P::sidechainSource] = (c.startExternal != (flips % 2 == 1)) ? 1.0f : 0.0f;
            });

        // From the first change until the last has come out of the delay and any fade has ended.
        // The local level is the largest magnitude within 10 ms either side (a whole period of
        // either sine); a 150 Hz sine moves by at most 0.02 of its level per sample.
        const auto half = static_cast<size_t> (0.01 * rate);
        const auto from = block (c.changes.front()) * blockSize;
        const auto to = block (c.changes.back()) * blockSize + static_cast<size_t> (0.05 * rate);
        double worst = 0.0;

        for (size_t i = from; i < to; ++i)
        {
            float level = 0.0f;

            for (size_t j = i - half; j <= i + half; ++j)
                level = std::max (level, std::abs (out[0][j]));

            worst = std::max (worst,
                              static_cast<double> (std::abs (out[0][i] - out[0][i - 1]) / std::max (level, 1.0e-3f)));
        }

        EXPECT_LT (worst, 0.03);
    }
}
