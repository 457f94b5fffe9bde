/*
 * Checks QNTSRC, a sample-rate converter that is set up once with a maximum input block, a channel
 * count and two rates, then converts blocks with processSrc or takes them in with skipSrc. The
 * helpers build converters, run signals through them block by block and measure single
 * frequencies. The tests hold the results to the designed filter: tap counts and latencies, setup
 * errors, oversized calls, exact 2x block sizes, impulse delays, passband and stopband levels,
 * fractional ratios, reset, channel mapping, skipped blocks, a direct evaluation of the filter,
 * and bit-exact agreement with the vector library.
 */
#include "dsp/resampling/QNTSRC.h"
#include "dsp/DSPTestSupport.h"
#include "vector/QNTSIMDChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace corvane_test;

namespace
{
// The setup result is checked with EXPECT, so a failed setup still hands back the converter and
// the test goes on to report any later mismatches.
template <typename T>
std::unique_ptr<QNTSRC<T>> makeConverter (double from, double to, unsigned maxIn, unsigned channels = 1)
{
    auto src = std::make_unique<QNTSRC<T>>();
    EXPECT_EQ (src->setup (&maxIn, nullptr, channels, 0, 0, from, to), 0);
    return src;
}

// Runs a mono signal through the converter in blocks of blockSize and returns all output.
template <typename T> std::vector<float> convert (QNTSRC<T>& src, const std::vector<float>& signal, unsigned blockSize)
{
    // The input holds one block and the output the converter's reported capacity, so each call
    // takes one block and has room for everything it yields.
    auto in = makeBuffer (1, blockSize);
    auto out = makeBuffer (1, src.getOutputCapacity());
    std::vector<float> result;

    for (size_t start = 0; start < signal.size(); start += blockSize)
    {
        // The last block may be shorter than the rest: 1000 samples in blocks of 300 run as 300,
        // 300, 300 and 100.
        const auto n = static_cast<unsigned> (std::min<size_t> (blockSize, signal.size() - start));
        std::copy (signal.begin() + static_cast<long> (start), signal.begin() + static_cast<long> (start + n),
                   in.getWritePointer (0));
        unsigned produced = 0;
        src.processSrc (&in, n, &out, &produced);
        result.insert (result.end(), out.getReadPointer (0), out.getReadPointer (0) + produced);
    }

    return result;
}

std::vector<float> impulse (unsigned length, unsigned at)
{
    std::vector<float> x (length, 0.0f);
    x[at] = 1.0f;
    return x;
}

// Amplitude of the component at frequency f over samples [from, from + length) of y.
double amplitudeAt (const std::vector<float>& y, double f, double rate, size_t from, size_t length)
{
    // This is one bin of a discrete Fourier transform. It correlates the samples with a cosine and
    // a sine and scales the magnitude by 2 / length. A unit sine with whole periods in the window
    // gives 1.0.
    double re = 0.0, im = 0.0;

    for (size_t i = 0; i < length; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * f * static_cast<double> (i) / rate;
        re += static_cast<double> (y[from + i]) * std::cos (phase);
        im += static_cast<double> (y[from + i]) * std::sin (phase);
    }

    return 2.0 * std::hypot (re, im) / static_cast<double> (length);
}

std::vector<float> sine (double f, double rate, size_t length)
{
    std::vector<float> x (length);

    for (size_t i = 0; i < length; ++i)
        x[i] = static_cast<float> (std::sin (2.0 * std::numbers::pi * f * static_cast<double> (i) / rate));

    return x;
}
} // namespace

TEST (QNTSRC, DesignFollowsTheQualityPresetAndTheRates)
{
    struct Case
    {
        double from, to;
        unsigned numTaps;
        double cutoff;  // 0: not checked
        double latency; // output-rate samples
        bool fractional;
        unsigned upFactor, downFactor;
    };

    // Preset 0: pass = clamp (40000 / lower rate x 0.9771, 0.75, 0.9), stop 1.02, 132 dB.
    const Case cases[] = {
        {48000, 96000, 169, 0.4585625, 84.0, false, 2, 1}, {96000, 48000, 169, 0.4585625, 42.0, false, 1, 2},
        {44100, 88200, 261, 0.0, 130.0, false, 2, 1},      {88200, 44100, 261, 0.0, 65.0, false, 1, 2},
        {88200, 176400, 133, 0.0, 66.0, false, 2, 1},      {96000, 192000, 133, 0.0, 66.0, false, 2, 1},
        {8000, 16000, 293, 0.0, 146.0, false, 2, 1},       {44100.7, 88200.2, 261, 0.0, 130.0, false, 2, 1},
        {44100, 48000, 0, 0.0, 0.0, true, 160, 147},       {48000, 48000, 0, 0.0, 0.0, false, 1, 1},
    };

    // A tap count n goes with a latency of (n - 1) / 2 output-rate samples when up-sampling, for
    // example 169 taps give 84, and with half of that when down-sampling, 42. The ratio 44100 to
    // 48000 reduces to 160 / 147 and is fractional. Equal rates give factors of 1 and 1. Neither
    // of these two has its taps checked.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to);
        auto src = makeConverter<double> (c.from, c.to, 512);
        EXPECT_TRUE (src->isSetUp());
        EXPECT_EQ (src->isFractional(), c.fractional);
        EXPECT_EQ (src->getUpFactor(), c.upFactor);
        EXPECT_EQ (src->getDownFactor(), c.downFactor);

        if (c.numTaps != 0)
        {
            EXPECT_EQ (src->getNumTaps(), c.numTaps);
            EXPECT_DOUBLE_EQ (src->latency(), c.latency);
            // Every integer ratio checked here shares the same beta.
            EXPECT_NEAR (src->getBeta(), 13.58766, 1e-9);
        }

        if (c.cutoff != 0.0)
        {
            EXPECT_NEAR (src->getCutoff(), c.cutoff, 1e-12);
        }
    }
}

TEST (QNTSRC, SetupErrors)
{
    struct Case
    {
        double from, to;
        bool giveIn, giveOut;
        const char* error; // null: setup returns 1
    };

    const Case cases[] = {
        {7999.9, 48000, true, false, "QNTSRC: source Sr is out of bounds"},
        {48000, 7999.9, true, false, "QNTSRC: dest Sr is out of bounds"},
        {std::nan (""), 48000, true, false, "QNTSRC: source Sr is out of bounds"},
        {48000, INFINITY, true, false, "QNTSRC: dest Sr is out of bounds"},
        {48000, 96000, true, true, nullptr},
        {48000, 96000, false, false, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to);
        QNTSRC<double> src;
        unsigned in = 64, out = 128;

        // When both buffer sizes are given, or neither, setup returns 1 and the converter stays
        // unset. With only the input size given, as everywhere else here, setup succeeds. Rates
        // below 8000, NaN or infinite throw, and the message names which side is wrong.
        if (c.error == nullptr)
        {
            EXPECT_EQ (src.setup (c.giveIn ? &in : nullptr, c.giveOut ? &out : nullptr, 1, 0, 0, c.from, c.to), 1);
            EXPECT_FALSE (src.isSetUp());
            continue;
        }

        expectRuntimeError ([&] { src.setup (&in, nullptr, 1, 0, 0, c.from, c.to); }, c.error);
    }

    QNTSRC<float> eightKilohertz;
    unsigned in = 64;
    // 8000 Hz is accepted where 7999.9 is refused.
    EXPECT_EQ (eightKilohertz.setup (&in, nullptr, 1, 0, 0, 8000.0, 16000.0), 0);
}

// Runs on the audio thread inside noexcept code: calls outside the set-up sizes must not throw.
static_assert (noexcept (std::declval<QNTSRC<double>&>().processSrc (nullptr, 0u, nullptr, nullptr)));
static_assert (noexcept (std::declval<QNTSRC<float>&>().processSrc (nullptr, 0u, nullptr, nullptr)));

TEST (QNTSRC, CallsOutsideTheSetUpSizesConvertWhatFitsAndNeverThrow)
{
    struct Case
    {
        const char* name;
        double from, to;
        unsigned frames;   // passed to processSrc; the converters take at most 512
        unsigned expected; // output frames of the first call
    };

    const Case cases[] = {
        {"not set up", 0, 0, 16, 0},
        {"up, one frame too many", 48000, 96000, 513, 1024},
        {"up, far too many", 48000, 96000, 100000, 1024},
        {"down, too many", 96000, 48000, 2000, 256},
        {"fractional, too many", 44100, 48000, 600, 557}, // 512 x 48000 / 44100, rounded down
    };

    // A converter set up for 512 converts only the first 512 frames of a larger call. Up-sampling
    // doubles them to 1024, down-sampling halves them to 256, and 44100 to 48000 gives 557. An
    // unset converter produces 0, which overwrites the 7 in produced.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto in = makeBuffer (1, 100000);
        auto out = makeBuffer (1, 2048);
        unsigned produced = 7;
        QNTSRC<double> converter;
        unsigned maxIn = 512;

        if (c.from > 0)
        {
            ASSERT_EQ (converter.setup (&maxIn, nullptr, 1, 0, 0, c.from, c.to), 0);
        }

        converter.processSrc (&in, c.frames, &out, &produced);
        EXPECT_EQ (produced, c.expected);
    }

    auto src = makeConverter<double> (48000, 96000, 512);
    unsigned maxIn = 64;
    // Setting up again with a maximum input of 64, after a setup with 512, throws
    // std::runtime_error.
    EXPECT_THROW (src->setup (&maxIn, nullptr, 1, 0, 0, 48000, 96000), std::runtime_error);
}

TEST (QNTSRC, TheHostsTwoTimesConvertersKeepBlockSizesFromTheFirstCall)
{
    struct Case
    {
        double rate;
        std::vector<unsigned> blocks;
    };

    const Case cases[] = {
        {48000, {512, 512, 1, 37, 512, 300}},
        {44100, {1, 2, 3, 512, 511}},
        {96000, {64, 128, 5}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        // A stereo up-converter for blocks of up to 512, and a down-converter for blocks of up to
        // 1024, the doubled size.
        auto up = makeConverter<double> (c.rate, 2 * c.rate, 512, 2);
        unsigned downMax = 1024;
        QNTSRC<double> down;
        ASSERT_EQ (down.setup (&downMax, nullptr, 2, 0, 0, 2 * c.rate, c.rate), 0);

        auto hostIn = makeBuffer (2, 512);
        auto high = makeBuffer (2, up->getOutputCapacity());
        auto hostOut = makeBuffer (2, down.getOutputCapacity());

        for (auto n : c.blocks)
        {
            SCOPED_TRACE (n);
            unsigned upFrames = 0, downFrames = 0;
            up->processSrc (&hostIn, n, &high, &upFrames);
            // Each host block of n frames comes back as exactly 2n and then as n again, even for
            // blocks of 1 or 37, so nothing is left over between calls.
            EXPECT_EQ (upFrames, 2 * n);
            down.processSrc (&high, upFrames, &hostOut, &downFrames);
            EXPECT_EQ (downFrames, n);
        }

        // An odd count down gives every output already complete; the pair's other half waits.
        unsigned frames = 0;
        // Counting inputs from 0, an output completes at each even index. The 7 inputs hold
        // indices 0, 2, 4 and 6, so they give 4 outputs. The single next input is index 7 and
        // gives none. Indices 8 and 9 then give 1.
        down.processSrc (&high, 7, &hostOut, &frames);
        EXPECT_EQ (frames, 4u);
        down.processSrc (&high, 1, &hostOut, &frames);
        EXPECT_EQ (frames, 0u);
        down.processSrc (&high, 2, &hostOut, &frames);
        EXPECT_EQ (frames, 1u);
    }
}

TEST (QNTSRC, ImpulsesPeakExactlyAtTheStatedLatency)
{
    struct Case
    {
        double from, to;
        unsigned at;     // input sample of the impulse
        size_t expected; // output sample of the peak
        unsigned block;
    };

    const Case cases[] = {
        {48000, 96000, 0, 84, 512},   {48000, 96000, 5, 94, 7},   {44100, 88200, 0, 130, 512},
        {96000, 48000, 0, 42, 1024},  {96000, 48000, 10, 47, 33}, {88200, 44100, 0, 65, 1024},
        {192000, 384000, 0, 66, 256},
    };

    // The peak sits at the stated latency plus the impulse's position, counted in output samples.
    // Up: 84 + 2 x 5 = 94. Down: 42 + 10 / 2 = 47. The odd blocks of 7 and 33 show that the block
    // size does not move the peak.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << ", impulse at " << c.at);
        // The capacity is at least 1024 frames, so the helper's block always fits.
        auto src = makeConverter<double> (c.from, c.to, std::max (c.block, 1024u));
        const auto y = convert (*src, impulse (2048, c.at), c.block);
        EXPECT_EQ (peakIndex (y), c.expected);
    }
}

TEST (QNTSRC, UpThenDownIsADelayByTheSumOfTheLatencies)
{
    struct Case
    {
        double rate;
        size_t hostLatency;
    };

    const Case cases[] = {{44100, 130}, {48000, 84}, {88200, 66}, {96000, 66}, {192000, 66}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto up = makeConverter<double> (c.rate, 2 * c.rate, 512);
        auto down = makeConverter<double> (2 * c.rate, c.rate, 1024);
        // At 48 kHz the up-converter's 84 samples at 96 kHz count as 42 at the host rate. Added to
        // the down-converter's 42, the pair delays the signal by 84.
        EXPECT_DOUBLE_EQ (up->latency() / 2 + down->latency(), static_cast<double> (c.hostLatency));

        const auto high = convert (*up, impulse (2048, 0), 512);
        const auto y = convert (*down, high, 1024);
        // 2048 samples in, doubled and then halved, must give exactly 2048 samples out.
        ASSERT_EQ (y.size(), 2048u);
        EXPECT_EQ (peakIndex (y), c.hostLatency);
        // The output samples sum to 1, so the pair passes DC at unity gain.
        EXPECT_NEAR (std::accumulate (y.begin(), y.end(), 0.0), 1.0, 1e-5) << "unity gain at DC";
    }
}

TEST (QNTSRC, PassbandAndStopbandMeetTheDesign)
{
    // Preset 0 at 48 kHz: flat to 0.81425 x 24 kHz = 19.54 kHz, at least 132 dB down from
    // 1.02 x 24 kHz = 24.48 kHz. Measured with whole periods over 9600 samples after the filter
    // has filled; the float output limits what can be seen to about -140 dB.
    struct Case
    {
        const char* what;
        bool upwards;
        double tone;     // Hz, at the input rate
        double measured; // Hz, at the output rate
        double minDb, maxDb;
    };

    const Case cases[] = {
        {"up, passband 1 kHz", true, 1000, 1000, -0.001, 0.001},
        {"up, passband 19.2 kHz", true, 19200, 19200, -0.001, 0.001},
        {"up, image of 19.2 kHz at 28.8 kHz", true, 19200, 28800, -400, -125},
        {"up, image of 1 kHz at 47 kHz", true, 1000, 47000, -400, -125},
        {"down, passband 19.2 kHz", false, 19200, 19200, -0.001, 0.001},
        {"down, 30 kHz folded to 18 kHz", false, 30000, 18000, -400, -125},
        {"down, 40 kHz folded to 8 kHz", false, 40000, 8000, -400, -125},
    };

    // Up-sampling from 48 kHz images a tone f at 48000 - f, so 19.2 kHz appears at 28.8 kHz and 1
    // kHz at 47 kHz. Down-sampling to 48 kHz folds a tone f above 24 kHz to 48000 - f, so 30 kHz
    // lands at 18 kHz and 40 kHz at 8 kHz.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const double inRate = c.upwards ? 48000.0 : 96000.0;
        const double outRate = c.upwards ? 96000.0 : 48000.0;
        auto src = makeConverter<double> (inRate, outRate, 1024);
        // 0.3 s of tone is 28800 output samples up and 14400 down, both past the window end of
        // 11600.
        const auto y = convert (*src, sine (c.tone, inRate, static_cast<size_t> (inRate * 0.3)), 1024);

        // The window of 9600 samples is 0.1 s at 96 kHz and 0.2 s at 48 kHz, so every measured
        // frequency above completes whole periods in it, for example 1000 Hz gives 100.
        const double amplitude = amplitudeAt (y, c.measured, outRate, 2000, 9600);
        // The floor of 1e-20 keeps log10 finite when nothing leaks through at all.
        const double db = 20.0 * std::log10 (std::max (amplitude, 1e-20));
        EXPECT_GE (db, c.minDb);
        EXPECT_LE (db, c.maxDb);
    }
}

TEST (QNTSRC, FractionalRatioKeepsTheToneAndTheRate)
{
    // A maximum block of 441 divides the 44100-sample signal exactly, into 100 blocks.
    auto src = makeConverter<double> (44100, 48000, 441);
    // The fractional ratio of 160 / 147 runs in the up mode.
    EXPECT_EQ (src->getMode(), QNTSRC<double>::up);

    const auto y = convert (*src, sine (1000.0, 44100.0, 44100), 441);

    // One second in gives one second out, less the filter's delay.
    EXPECT_NEAR (static_cast<double> (y.size()), 48000.0 - src->latency(), 2.0 + src->latency());
    // The window of 19200 samples starting at 24000 holds whole periods of both 1000 Hz (400) and
    // 1100 Hz (440). A tone that was off in pitch or rate would therefore show as a loss at 1000
    // Hz and as energy at 1100 Hz.
    EXPECT_NEAR (amplitudeAt (y, 1000.0, 48000.0, 24000, 19200), 1.0, 1e-3);
    EXPECT_LT (amplitudeAt (y, 1100.0, 48000.0, 24000, 19200), 1e-4);
}

TEST (QNTSRC, ResetReturnsToTheStateAfterSetup)
{
    struct Case
    {
        double from, to;
    };

    const Case cases[] = {{48000, 96000}, {96000, 48000}, {44100, 48000}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to);
        auto fresh = makeConverter<double> (c.from, c.to, 512);
        auto used = makeConverter<double> (c.from, c.to, 512);

        std::mt19937 generator (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::vector<float> junk (777);

        for (auto& v : junk)
            v = noise (generator);

        convert (*used, junk, 111);
        used->reset();

        // The used converter's output on the noise is thrown away. After reset it must match a
        // fresh converter bit for bit, so no history from the noise may remain.
        EXPECT_EQ (convert (*used, impulse (1500, 3), 300), convert (*fresh, impulse (1500, 3), 300));
    }
}

TEST (QNTSRC, ChannelRules)
{
    struct Case
    {
        double from, to;
        unsigned converterChannels, inputChannels;
    };

    const Case cases[] = {
        {48000, 48000, 2, 1},
        {48000, 96000, 2, 1},
        {96000, 48000, 2, 1},
        {48000, 96000, 2, 2},
    };

    // Every converter here has two channels. With one input channel both outputs must be
    // identical; with two inputs they must differ, since channel 1 carries twice the frequency of
    // channel 0. Equal rates are included as well.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << ", " << c.inputChannels << " in");
        auto src = makeConverter<float> (c.from, c.to, 256, c.converterChannels);
        auto in = makeBuffer (c.inputChannels, 256);
        auto out = makeBuffer (c.converterChannels, src->getOutputCapacity());

        for (unsigned ch = 0; ch < c.inputChannels; ++ch)
            for (unsigned i = 0; i < 256; ++i)
                in.getWritePointer (ch)[i] = std::sin (0.05f * static_cast<float> (i * (ch + 1)));

        unsigned produced = 0;
        src->processSrc (&in, 256, &out, &produced);
        ASSERT_GT (produced, 0u);

        const bool same =
            std::equal (out.getReadPointer (0), out.getReadPointer (0) + produced, out.getReadPointer (1));
        EXPECT_EQ (same, c.inputChannels == 1) << "a mono input feeds every channel; two inputs stay apart";
    }
}

static_assert (noexcept (std::declval<QNTSRC<double>&>().skipSrc (nullptr, 0u)));

// Blocks taken by skipSrc leave no trace: every block processed after them is exactly the output of
// a converter that processed every block, for every kind of ratio, also when the skipped run
// starts at the first call or lasts a single block.
TEST (QNTSRC, SkippedBlocksKeepTheHistorySoTheOutputResumesExactly)
{
    struct Case
    {
        double from, to;
        bool singlePrecision;
        unsigned firstSkipped, skippedCount;
    };

    const Case cases[] = {
        {48000, 96000, false, 3, 4}, {48000, 96000, true, 3, 4},  {96000, 48000, false, 2, 5},
        {44100, 48000, false, 3, 4}, {48000, 44100, false, 1, 1}, {48000, 96000, false, 0, 3},
    };

    // The cases cover double and float, up, down, both fractional directions, a run of a single
    // skipped block, and a run that starts at the first call.
    constexpr unsigned blockSize = 160;
    constexpr unsigned numBlocks = 12;

    std::mt19937 generator (17);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> signal (blockSize * numBlocks);

    for (auto& v : signal)
        v = noise (generator);

    // Per block the converter's output; skipped blocks (skip true) give none.
    const auto run = [&] (auto& src, const std::function<bool (unsigned)>& skip)
    {
        auto in = makeBuffer (1, blockSize);
        auto out = makeBuffer (1, src.getOutputCapacity());
        std::vector<std::vector<float>> blocks;

        for (unsigned b = 0; b < numBlocks; ++b)
        {
            std::copy (signal.begin() + b * blockSize, signal.begin() + (b + 1) * blockSize, in.getWritePointer (0));
            unsigned produced = 0;

            if (skip (b))
                src.skipSrc (&in, blockSize);
            else
                src.processSrc (&in, blockSize, &out, &produced);

            // A skipped block still appends an entry, empty because produced stays 0, so the block
            // indices of the two runs line up.
            blocks.emplace_back (out.getReadPointer (0), out.getReadPointer (0) + produced);
        }

        return blocks;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << (c.singlePrecision ? " float" : " double")
                                         << ", skipping blocks " << c.firstSkipped << " to "
                                         << c.firstSkipped + c.skippedCount - 1);

        const auto compare = [&] (auto reference, auto skipping)
        {
            const auto all = run (*reference, [] (unsigned) { return false; });
            const auto some = run (*skipping, [&] (unsigned b)
                                   { return b >= c.firstSkipped && b < c.firstSkipped + c.skippedCount; });

            // Only blocks after the skipped run are compared. The reference must have produced
            // output there, or the equality would prove nothing.
            for (unsigned b = c.firstSkipped + c.skippedCount; b < numBlocks; ++b)
            {
                SCOPED_TRACE (testing::Message() << "block " << b);
                ASSERT_FALSE (all[b].empty());
                EXPECT_EQ (some[b], all[b]);
            }
        };

        if (c.singlePrecision)
            compare (makeConverter<float> (c.from, c.to, blockSize), makeConverter<float> (c.from, c.to, blockSize));
        else
            compare (makeConverter<double> (c.from, c.to, blockSize), makeConverter<double> (c.from, c.to, blockSize));
    }
}

namespace
{
// The integer converters by their definition, from the designed taps: the input after the ring's
// primed zeros, zero-stuffed when up-sampling, correlated with the taps (symmetric, so the same as
// the convolution). Each output with the sum of its products' magnitudes, for the error bound.
struct Reference
{
    std::vector<double> value, magnitude;
};

template <typename T> Reference directConversion (const QNTSRC<T>& src, const std::vector<float>& x)
{
    const unsigned n = src.getNumTaps();
    const bool up = src.getMode() == QNTSRC<T>::up;
    const unsigned factor = up ? src.getUpFactor() : src.getDownFactor();
    // Up-sampling primes the stream with polyphase length x factor zeros and follows each input
    // with factor - 1 zeros, so with a factor of 2 the inputs a, b become ..., a, 0, b, 0.
    // Down-sampling primes it with polyphase length zeros and then the input.
    std::vector<double> stream (src.getPolyphaseLength() * (up ? factor : 1u), 0.0);

    for (float v : x)
    {
        stream.push_back (v);
        for (unsigned k = 1; up && k < factor; ++k)
            stream.push_back (0.0);
    }

    Reference r;
    // Up-sampling yields an output at every window start; down-sampling yields one only at every
    // factor-th start, so a 2:1 converter uses the starts 0, 2, 4 and so on.
    const unsigned step = up ? 1u : factor;

    // Only windows that lie wholly inside the stream give outputs. The reference may therefore run
    // ahead of the converter, which the size check below allows.
    for (size_t start = 0; start + n <= stream.size(); start += step)
    {
        double sum = 0.0, magnitude = 0.0;
        for (unsigned p = 0; p < n; ++p)
        {
            sum += static_cast<double> (src.getTaps()[p]) * stream[start + p];
            magnitude += std::abs (static_cast<double> (src.getTaps()[p]) * stream[start + p]);
        }
        r.value.push_back (sum);
        r.magnitude.push_back (magnitude);
    }

    return r;
}
} // namespace

// The 2x converters compute their filter in fewer steps than its definition (only the non-stuffed
// samples, mirrored samples added first): the result must still be that filter, to the rounding
// of the sum in T and of the float output, on each channel apart and in blocks of any size.
TEST (QNTSRC, TwoTimesConvertersAreTheirFilterOnEveryChannel)
{
    struct Case
    {
        double from, to;
        bool singlePrecision;
        unsigned blockSize;
    };

    const Case cases[] = {
        {48000, 96000, false, 512}, {96000, 48000, false, 1024}, {44100, 88200, false, 37},
        {88200, 44100, false, 1},   {48000, 96000, true, 100},   {96000, 48000, true, 77},
    };

    std::mt19937 generator (23);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << (c.singlePrecision ? " float" : " double")
                                         << " in blocks of " << c.blockSize);

        const auto check = [&] (auto& src)
        {
            constexpr unsigned channels = 2;
            std::vector<std::vector<float>> signal (channels, std::vector<float> (3000));
            for (auto& channel : signal)
                for (auto& v : channel)
                    v = noise (generator);

            auto in = makeBuffer (channels, c.blockSize);
            auto out = makeBuffer (channels, src.getOutputCapacity());
            std::vector<std::vector<float>> result (channels);

            for (size_t start = 0; start < signal[0].size(); start += c.blockSize)
            {
                const auto n = static_cast<unsigned> (std::min<size_t> (c.blockSize, signal[0].size() - start));
                for (unsigned ch = 0; ch < channels; ++ch)
                    std::copy_n (signal[ch].begin() + static_cast<long> (start), n, in.getWritePointer (ch));
                unsigned produced = 0;
                src.processSrc (&in, n, &out, &produced);
                for (unsigned ch = 0; ch < channels; ++ch)
                    result[ch].insert (result[ch].end(), out.getReadPointer (ch), out.getReadPointer (ch) + produced);
            }

            // These are about the machine epsilons of float and double: the rounding of one step
            // of the sum in T.
            const double sumEpsilon = c.singlePrecision ? 1.2e-7 : 2.3e-16;
            for (unsigned ch = 0; ch < channels; ++ch)
            {
                const auto expected = directConversion (src, signal[ch]);
                // At least half the input length must come out, so a converter that yields nothing
                // cannot pass.
                ASSERT_GE (result[ch].size(), signal[ch].size() / 2);
                ASSERT_LE (result[ch].size(), expected.value.size());
                for (size_t k = 0; k < result[ch].size(); ++k)
                {
                    // The bound has two parts. One is the float output's rounding, about half of
                    // float's epsilon times the value. The other is one epsilon per tap plus two,
                    // scaled by the sum of the products' magnitudes, which covers the summation.
                    const double bound = 0.6e-7 * std::abs (expected.value[k]) +
                                         (src.getNumTaps() + 2) * sumEpsilon * expected.magnitude[k];
                    ASSERT_NEAR (result[ch][k], expected.value[k], bound) << "channel " << ch << " output " << k;
                }
            }
        };

        if (c.singlePrecision)
            check (*makeConverter<float> (c.from, c.to, c.blockSize, 2));
        else
            check (*makeConverter<double> (c.from, c.to, c.blockSize, 2));
    }
}

// The host's up-samplers run a kernel of their own for the vector library's classes instead of the
// library's symmetric FIR on each branch: every output must keep the bits the library gives, in
// each class the processor runs, for stereo and for a mono converter feeding two outputs. The
// down-samplers, on the library's kernel, are held to the same bits.
TEST (QNTSRC, TwoTimesConvertersGiveTheVectorLibrarysBitsInEveryClass)
{
    struct Class
    {
        int level;
        bool fma;
    };

    struct Case
    {
        double rate;
        bool up;
        unsigned channels;
        unsigned blockSize;
    };

    const Class classes[] = {{5, false}, {7, false}, {7, true}, {8, true}, {9, true}};
    const Case cases[] = {{48000, true, 2, 512},   {44100, true, 2, 37},  {48000, true, 1, 1},  {96000, true, 2, 100},
                          {48000, false, 2, 1024}, {44100, false, 2, 74}, {48000, false, 1, 2}, {96000, false, 2, 201}};
    std::mt19937 generator (41);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (const auto& k : classes)
    {
        // vQNT_vSSETestInit returns false for a class this processor cannot run, and that class is
        // skipped; vQNT_wrapperReset is called once all classes have run.
        if (!vQNT_vSSETestInit (k.level, k.fma))
            continue; // beyond this processor

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message()
                          << "level " << k.level << (k.fma ? " with FMA3, " : ", ") << c.rate << " Hz "
                          << (c.up ? "up, " : "down, ") << c.channels << " channel(s), blocks of " << c.blockSize);

            // Up converts the rate to twice it and down converts it to half of it, so 48000 down
            // goes to 24000.
            const double other = c.up ? 2.0 * c.rate : c.rate / 2.0;
            auto src = makeConverter<double> (c.rate, other, c.blockSize, c.channels);
            const unsigned length = 1500;
            std::vector<std::vector<float>> signal (c.channels, std::vector<float> (length));
            for (auto& channel : signal)
                for (auto& v : channel)
                    v = noise (generator);

            // There are always two outputs, even for a single channel, so a mono converter must
            // fill both of them.
            constexpr unsigned outputs = 2;
            auto in = makeBuffer (c.channels, c.blockSize);
            auto out = makeBuffer (outputs, src->getOutputCapacity());
            std::vector<std::vector<float>> result (outputs);

            for (unsigned start = 0; start < length; start += c.blockSize)
            {
                const unsigned n = std::min (c.blockSize, length - start);
                for (unsigned ch = 0; ch < c.channels; ++ch)
                    std::copy_n (signal[ch].begin() + start, n, in.getWritePointer (ch));
                unsigned produced = 0;
                src->processSrc (&in, n, &out, &produced);
                for (unsigned o = 0; o < outputs; ++o)
                    result[o].insert (result[o].end(), out.getReadPointer (o), out.getReadPointer (o) + produced);
            }

            // The library's kernel over each branch of the whole stream (the history primed with
            // zeros, then the signal).
            const unsigned numTaps = src->getNumTaps();
            // Splitting the taps by their parity gives the two polyphase branches the expected
            // values are built from.
            std::vector<double> evenTaps, oddTaps;
            for (unsigned t = 0; t < numTaps; ++t)
                (t % 2 == 0 ? evenTaps : oddTaps).push_back (src->getTaps()[t]);

            for (unsigned o = 0; o < outputs; ++o)
            {
                std::vector<double> stream (src->getPolyphaseLength(), 0.0);
                // Both outputs of a mono converter are built from channel 0.
                stream.insert (stream.end(), signal[c.channels == 1 ? 0 : o].begin(),
                               signal[c.channels == 1 ? 0 : o].end());
                std::vector<float> expected;

                if (c.up)
                {
                    const auto half = static_cast<unsigned> (result[o].size() / 2);
                    ASSERT_GE (half, length / 2);
                    ASSERT_GE (stream.size(), half + numTaps / 2);
                    std::vector<double> even (half), odd (half);
                    // The even branch over the stream gives output 2m, and the odd branch over the
                    // stream shifted by one gives output 2m + 1. Interleaving the two gives the
                    // expected output.
                    vQNT_simd->vSymmetricFir (stream.data(), evenTaps.data(), static_cast<unsigned> (evenTaps.size()),
                                              even.data(), half, false);
                    vQNT_simd->vSymmetricFir (stream.data() + 1, oddTaps.data(), static_cast<unsigned> (oddTaps.size()),
                                              odd.data(), half, false);
                    for (unsigned m = 0; m < half; ++m)
                    {
                        expected.push_back (static_cast<float> (even[m]));
                        expected.push_back (static_cast<float> (odd[m]));
                    }
                }
                else
                {
                    // The even pass over the even samples, then the odd pass added to it.
                    const auto count = static_cast<unsigned> (result[o].size());
                    ASSERT_GE (count, length / 2 - numTaps);
                    std::vector<double> evenSamples, oddSamples;
                    for (size_t j = 0; j < stream.size(); ++j)
                        (j % 2 == 0 ? evenSamples : oddSamples).push_back (stream[j]);
                    ASSERT_GE (oddSamples.size(), count + numTaps / 2 - 1);
                    std::vector<double> sum (count);
                    // The final true makes the odd pass add into sum. Each output is therefore the
                    // even branch's result with the odd branch's result added after it, and the
                    // converter must round in that same order.
                    vQNT_simd->vSymmetricFir (evenSamples.data(), evenTaps.data(),
                                              static_cast<unsigned> (evenTaps.size()), sum.data(), count, false);
                    vQNT_simd->vSymmetricFir (oddSamples.data(), oddTaps.data(), static_cast<unsigned> (oddTaps.size()),
                                              sum.data(), count, true);
                    for (double v : sum)
                        expected.push_back (static_cast<float> (v));
                }

                ASSERT_EQ (result[o].size(), expected.size()) << "output " << o;
                for (size_t j = 0; j < expected.size(); ++j)
                    ASSERT_EQ (result[o][j], expected[j]) << "output " << o << " sample " << j;
            }
        }
    }

    vQNT_wrapperReset();
}
