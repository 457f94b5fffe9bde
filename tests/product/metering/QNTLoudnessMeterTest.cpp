#include "product/metering/QNTLoudnessMeter.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/biquad/vQNT_biquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

namespace
{
// One segment of a test programme: a 1 kHz sine of the given peak level in each listed channel.
struct Segment
{
    double seconds;
    double peakDb; // -inf: silence
    bool left = true;
    bool right = true;
};

// Feeds the segments to the meter in blocks of blockSize frames.
void feed (QNTLoudnessMeter& meter, unsigned channels, double rate, const std::vector<Segment>& segments,
           unsigned blockSize = 1024)
{
    QNTAudioBuffer<double> block (channels);
    block.setSize (blockSize);
    unsigned long t = 0;

    for (const auto& segment : segments)
    {
        const auto total = static_cast<unsigned long> (std::llround (segment.seconds * rate));
        const double amplitude = std::isinf (segment.peakDb) ? 0.0 : std::pow (10.0, segment.peakDb / 20.0);

        for (unsigned long done = 0; done < total;)
        {
            const auto n = static_cast<unsigned> (std::min<unsigned long> (blockSize, total - done));

            for (unsigned i = 0; i < n; ++i, ++t)
            {
                const double x =
                    amplitude * std::sin (2.0 * std::numbers::pi * 1000.0 * static_cast<double> (t) / rate);

                for (unsigned c = 0; c < channels; ++c)
                    block.getWritePointer (c)[i] = (c == 0 ? segment.left : segment.right) ? x : 0.0;
            }

            meter.process (block, n);
            done += n;
        }
    }
}

double reading (const QNTLoudnessMeter& meter, int kind)
{
    double value = std::nan ("");
    meter.getReading (kind, value);
    return value;
}
} // namespace

// A 1 kHz sine at -23 dBFS peak in both channels is -23 LUFS; in one channel of two it is 3 dB
// quieter, since channel powers add with weight 1.
TEST (QNTLoudnessMeter, SteadySineReadsItsLoudness)
{
    struct Case
    {
        const char* name;
        unsigned channels;
        double rate;
        Segment tone;
        double expected;
    };

    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"stereo 48k", 2, 48000.0, {5.0, -23.0}, -23.0},
        {"stereo 44.1k", 2, 44100.0, {5.0, -23.0}, -23.0},
        {"stereo 96k", 2, 96000.0, {5.0, -23.0}, -23.0},
        {"stereo 22.05k", 2, 22050.0, {5.0, -23.0}, -23.0},
        {"left only", 2, 48000.0, {5.0, -23.0, true, false}, -26.0},
        {"mono", 1, 48000.0, {5.0, -20.0}, -23.0},
        {"silence", 2, 48000.0, {5.0, -inf}, std::nan ("")},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTLoudnessMeter meter (c.channels, c.rate, 1024);
        feed (meter, c.channels, c.rate, {c.tone});

        float reported = 0.0f;

        if (std::isnan (c.expected))
        {
            EXPECT_FALSE (meter.getReported (QNTLoudnessMeter::integrated, reported));
            EXPECT_FALSE (meter.getReported (QNTLoudnessMeter::loudnessRange, reported));
            continue;
        }

        ASSERT_TRUE (meter.getReported (QNTLoudnessMeter::integrated, reported));
        EXPECT_NEAR (reported, c.expected, 0.1);
        EXPECT_NEAR (reading (meter, QNTLoudnessMeter::momentary), c.expected, 0.1);
        EXPECT_NEAR (reading (meter, QNTLoudnessMeter::shortTerm), c.expected, 0.1);

        EXPECT_FALSE (meter.getReported (QNTLoudnessMeter::integratedRelative, reported));

        // A steady signal has no range.
        ASSERT_TRUE (meter.getReported (QNTLoudnessMeter::loudnessRange, reported));
        EXPECT_NEAR (reported, 0.0f, 0.1f);
    }
}

TEST (QNTLoudnessMeter, ReadingsNeedTheirWindowsOfAudio)
{
    struct Case
    {
        double seconds;
        bool integrated;
        bool range;
    };

    // 400 ms for the first gated block, 3 s for the first short-term value.
    for (const auto& c :
         {Case{0.39, false, false}, Case{0.41, true, false}, Case{2.99, true, false}, Case{3.01, true, true}})
    {
        SCOPED_TRACE (testing::Message() << c.seconds << " s");
        QNTLoudnessMeter meter (2, 48000.0, 480);
        feed (meter, 2, 48000.0, {{c.seconds, -20.0}}, 480);

        float value = 0.0f;
        EXPECT_EQ (meter.getReported (QNTLoudnessMeter::integrated, value), c.integrated);
        EXPECT_EQ (meter.getReported (QNTLoudnessMeter::loudnessRange, value), c.range);
    }
}

// Two-level programmes: the range is the level difference (within 1 LU). Two minutes of audio give
// more short-term values than the quantile summary keeps without compressing.
TEST (QNTLoudnessMeter, LoudnessRangeOfTwoLevelProgrammes)
{
    struct Case
    {
        double seconds;
        double first;
        double second;
        double expected;
    };

    const Case cases[] = {
        {20.0, -20.0, -30.0, 10.0}, {20.0, -20.0, -15.0, 5.0}, {20.0, -40.0, -20.0, 20.0},
        {60.0, -20.0, -30.0, 10.0}, {60.0, -23.0, -21.0, 2.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.seconds << " s at " << c.first << ", then at " << c.second << " dBFS");
        QNTLoudnessMeter meter (2, 48000.0, 4800);
        feed (meter, 2, 48000.0, {{c.seconds, c.first}, {c.seconds, c.second}}, 4800);

        float range = 0.0f;
        ASSERT_TRUE (meter.getReported (QNTLoudnessMeter::loudnessRange, range));
        EXPECT_NEAR (range, c.expected, 1.0);

        if (c.seconds > 50.0)
        {
            EXPECT_LE (meter.getRangeSummarySize(), 1001u);
        }
    }
}

// Short-term values at or below -70 LUFS are gated out of the range, so silence before or after a
// programme does not change it (nor the integrated loudness).
TEST (QNTLoudnessMeter, SilenceDoesNotWidenTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Segment> programme{{8.0, -20.0}, {4.0, -26.0}, {6.0, -17.0}, {3.5, -inf}};

    QNTLoudnessMeter plain (2, 48000.0, 4800);
    feed (plain, 2, 48000.0, programme, 4800);

    auto padded = programme;
    padded.push_back ({90.0, -inf});
    QNTLoudnessMeter withSilence (2, 48000.0, 4800);
    feed (withSilence, 2, 48000.0, padded, 4800);

    for (const auto kind : {QNTLoudnessMeter::loudnessRange, QNTLoudnessMeter::integrated})
    {
        SCOPED_TRACE (kind);
        float expected = 0.0f;
        float actual = 0.0f;
        ASSERT_TRUE (plain.getReported (kind, expected));
        ASSERT_TRUE (withSilence.getReported (kind, actual));
        EXPECT_EQ (actual, expected);
    }
}

TEST (QNTLoudnessMeter, ResetForgetsEverything)
{
    QNTLoudnessMeter meter (2, 44100.0, 512);
    feed (meter, 2, 44100.0, {{4.0, -10.0}}, 512);

    float value = 0.0f;
    ASSERT_TRUE (meter.getReported (QNTLoudnessMeter::integrated, value));

    meter.reset();

    for (const auto kind : {QNTLoudnessMeter::integrated, QNTLoudnessMeter::momentary, QNTLoudnessMeter::shortTerm,
                            QNTLoudnessMeter::loudnessRange})
    {
        double reading = 0.0;
        EXPECT_FALSE (meter.getReading (kind, reading)) << kind;
    }

    // Measured again from scratch: a quieter programme now reads its own level.
    feed (meter, 2, 44100.0, {{4.0, -30.0}}, 512);
    ASSERT_TRUE (meter.getReported (QNTLoudnessMeter::integrated, value));
    EXPECT_NEAR (value, -30.0f, 0.1f);
}

// A reset keeps the rings' old samples and forgets only where they are: every reading after it
// must be exactly that of a new meter fed the same programme, however full the rings were.
TEST (QNTLoudnessMeter, ResetMeterReadsAsANewOne)
{
    struct Case
    {
        const char* name;
        std::vector<Segment> before, after;
        unsigned blockSize;
    };

    const Case cases[] = {
        {"loud before, quiet after", {{5.0, -6.0}}, {{3.5, -30.0}}, 512},
        {"part of a window before", {{0.3, -3.0}}, {{0.5, -20.0}, {2.0, -12.0}}, 300},
        {"one channel before, both after", {{4.0, -10.0, true, false}}, {{0.45, -18.0}, {3.1, -40.0}}, 1024},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTLoudnessMeter used (2, 48000.0, 1024);
        QNTLoudnessMeter fresh (2, 48000.0, 1024);
        feed (used, 2, 48000.0, c.before, c.blockSize);
        used.reset();
        feed (used, 2, 48000.0, c.after, c.blockSize);
        feed (fresh, 2, 48000.0, c.after, c.blockSize);

        for (const auto kind : {QNTLoudnessMeter::integrated, QNTLoudnessMeter::momentary, QNTLoudnessMeter::shortTerm,
                                QNTLoudnessMeter::loudnessRange})
        {
            double fromUsed = 0.0, fromFresh = 0.0;
            const bool usedReads = used.getReading (kind, fromUsed);
            ASSERT_EQ (usedReads, fresh.getReading (kind, fromFresh)) << kind;

            if (usedReads)
            {
                EXPECT_EQ (fromUsed, fromFresh) << kind;
            }
        }
    }
}

// Only the requested kinds (integrated loudness and range) are reported, rounded to 0.1.
TEST (QNTLoudnessMeter, ReportsOnlyTheRequestedKindsRoundedToATenth)
{
    QNTLoudnessMeter meter (2, 48000.0, 1024);
    feed (meter, 2, 48000.0, {{4.0, -18.04}});

    float integrated = 0.0f;
    ASSERT_TRUE (meter.getReported (QNTLoudnessMeter::integrated, integrated));
    EXPECT_EQ (integrated, -18.0f);

    struct Case
    {
        int kind;
        bool reported;
    };

    for (const auto& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false}, Case{5, false},
                          Case{6, true}, Case{7, false}, Case{-1, false}})
    {
        SCOPED_TRACE (c.kind);
        float value = 12345.0f;
        EXPECT_EQ (meter.getReported (c.kind, value), c.reported);

        if (c.reported)
        {
            EXPECT_NEAR (value * 10.0f, std::round (value * 10.0f), 1.0e-3f);
        }
    }
}

// The two channels of a stereo meter are weighted side by side; each must come out as a lone
// channel's would. With the other channel silent, the summed power is that one channel's, so the
// readings equal a mono meter's exactly.
TEST (QNTLoudnessMeter, EachStereoChannelWeighsAsAMonoChannel)
{
    // The side-by-side weighting is unfused arithmetic, so it is compared with the unfused kernels
    // a mono meter runs on; fused kernels round differently in the last place.
    struct UnfusedKernels
    {
        UnfusedKernels() { vQNT_vSSETestInit (7, false); }
        ~UnfusedKernels() { vQNT_wrapperReset(); }
    } kernels;

    const std::vector<Segment> levels = {{1.0, -20.0}, {0.7, -6.0}, {1.3, -31.0}, {0.5, -12.0}};

    struct Case
    {
        const char* what;
        bool left, right;
    };

    QNTLoudnessMeter mono (1, 48000.0, 512);
    feed (mono, 1, 48000.0, levels, 500);

    for (const auto& c : {Case{"left", true, false}, Case{"right", false, true}})
    {
        SCOPED_TRACE (c.what);
        auto segments = levels;

        for (auto& s : segments)
        {
            s.left = c.left;
            s.right = c.right;
        }

        QNTLoudnessMeter stereo (2, 48000.0, 512);
        feed (stereo, 2, 48000.0, segments, 500);

        for (const auto kind : {QNTLoudnessMeter::integrated, QNTLoudnessMeter::momentary, QNTLoudnessMeter::shortTerm})
        {
            double stereoValue = 0.0;
            double monoValue = 0.0;
            ASSERT_EQ (stereo.getReading (kind, stereoValue), mono.getReading (kind, monoValue)) << "kind " << kind;
            EXPECT_EQ (stereoValue, monoValue) << "kind " << kind;
        }
    }
}

// Both stereo forms (the baseline one and the AVX2 one) weight the two channels side by side, four
// frames at a time with single frames at the ends of a call: whatever the block sizes, each
// channel must come out as the cast followed by its own unfused cascade, and the registers must
// carry from call to call. Different signals in the two channels, so a swapped or stale lane shows.
TEST (QNTLoudnessMeter, StereoFormsWeighAsEachChannelAloneInAnyBlocks)
{
    struct RestoredKernels
    {
        ~RestoredKernels() { vQNT_wrapperReset(); }
    } restored;

    // Two stable sections shaped like the K-weighting (b0, b1, b2, a1, a2).
    const double rows[10] = {1.5308412300503478,  -2.6509799951547297, 1.1690790799215869,  -1.6636551132560204,
                             0.7125954280732254,  0.9995600645425144,  -1.9991201290850289, 0.9995600645425144,
                             -1.9991174548350498, 0.9991228033350079};
    constexpr unsigned frames = 2000;
    std::vector<double> input[2];

    for (unsigned i = 0; i < frames; ++i)
    {
        const double t = static_cast<double> (i);
        input[0].push_back (0.3 * std::sin (0.1 * t) + 0.01 * std::cos (2.7 * t));
        input[1].push_back (0.5 * std::sin (0.013 * t + 0.3) * (1.0 + 0.5 * std::sin (0.002 * t)));
    }

    // Each channel alone, through the unfused cascade kernel.
    ASSERT_TRUE (vQNT_vSSETestInit (5, false));
    std::vector<float> expected[2];

    for (unsigned c = 0; c < 2; ++c)
    {
        vQNT_biquad::Biquad<float> filter (2);
        filter.setCoefficients (2, rows);

        for (const double x : input[c])
            expected[c].push_back (static_cast<float> (x));

        filter.process (expected[c].data(), frames);
    }

    using Form = void (*) (vQNT_biquad::Biquad<float>&, vQNT_biquad::Biquad<float>&, const double*, const double*,
                           float*, float*, unsigned) noexcept;

    struct Case
    {
        const char* form;
        Form weigh;
        unsigned blockSize;
    };

    const Form baseline = &QNTLoudnessMeter::weightPair;
    const Form avx2 = &QNTLoudnessMeter::weightPairAVX2;
    const bool hasAVX2 = vQNT_vSSETestInit (8, true);

    for (const auto& c :
         {Case{"baseline", baseline, 1}, Case{"baseline", baseline, 2}, Case{"baseline", baseline, 3},
          Case{"baseline", baseline, 4}, Case{"baseline", baseline, 5}, Case{"baseline", baseline, 8},
          Case{"baseline", baseline, 13}, Case{"baseline", baseline, 500}, Case{"AVX2", avx2, 1}, Case{"AVX2", avx2, 3},
          Case{"AVX2", avx2, 5}, Case{"AVX2", avx2, 13}, Case{"AVX2", avx2, 500}})
    {
        SCOPED_TRACE (testing::Message() << c.form << ", blocks of " << c.blockSize);

        if (c.weigh == avx2 && !hasAVX2)
            continue; // the processor lacks AVX2

        vQNT_biquad::Biquad<float> left (2);
        vQNT_biquad::Biquad<float> right (2);
        left.setCoefficients (2, rows);
        right.setCoefficients (2, rows);
        std::vector<float> output[2] = {std::vector<float> (frames, 0.0f), std::vector<float> (frames, 0.0f)};

        for (unsigned done = 0; done < frames; done += c.blockSize)
        {
            const auto n = std::min (c.blockSize, frames - done);
            c.weigh (left, right, input[0].data() + done, input[1].data() + done, output[0].data() + done,
                     output[1].data() + done, n);
        }

        for (unsigned ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (ch == 0 ? "left" : "right");
            const auto differing = std::mismatch (output[ch].begin(), output[ch].end(), expected[ch].begin());
            EXPECT_EQ (differing.first, output[ch].end())
                << "first difference at frame " << (differing.first - output[ch].begin());
        }
    }
}

// The momentary and the short-term paths measure the same hops; however the blocks fall (a tenth
// of a hop, one hop, several hops, an odd count), every reading is the same to the bit. A level
// that steps at other times than the hops makes every hop's mean square different.
TEST (QNTLoudnessMeter, ReadingsDoNotDependOnTheBlockSizes)
{
    constexpr double rate = 48000.0;
    constexpr unsigned frames = 5 * 48000 + 123;
    std::vector<double> programme[2];

    for (unsigned i = 0; i < frames; ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double level = 0.05 + 0.4 * static_cast<double> ((i / 6131) % 7) / 7.0;
        programme[0].push_back (level * std::sin (2.0 * std::numbers::pi * 997.0 * t));
        programme[1].push_back (0.5 * level * std::sin (2.0 * std::numbers::pi * 83.0 * t));
    }

    const auto readings = [&] (unsigned blockSize)
    {
        QNTLoudnessMeter meter (2, rate, blockSize);
        QNTAudioBuffer<double> block (2);
        block.setSize (blockSize);

        for (unsigned done = 0; done < frames; done += blockSize)
        {
            const auto n = std::min (blockSize, frames - done);

            for (unsigned c = 0; c < 2; ++c)
                std::copy (programme[c].begin() + done, programme[c].begin() + done + n, block.getWritePointer (c));

            meter.process (block, n);
        }

        std::vector<double> values;

        for (const auto kind : {QNTLoudnessMeter::integrated, QNTLoudnessMeter::momentary, QNTLoudnessMeter::shortTerm,
                                QNTLoudnessMeter::loudnessRange})
        {
            double value = std::nan ("");
            EXPECT_TRUE (meter.getReading (kind, value)) << "kind " << kind;
            values.push_back (value);
        }

        return values;
    };

    const auto expected = readings (480);

    for (const unsigned blockSize : {4800u, 20000u, 4799u, 77u})
    {
        SCOPED_TRACE (testing::Message() << "blocks of " << blockSize);
        EXPECT_EQ (readings (blockSize), expected);
    }
}
