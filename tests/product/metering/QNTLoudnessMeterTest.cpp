#include "product/metering/QNTLoudnessMeter.h"
#include "vector/QNTSIMDChoice.h"

#include <gtest/gtest.h>

#include <cmath>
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
