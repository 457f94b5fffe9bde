/*
 * Tests QNTDelay by writing blocks of known input and reading them back delayed. runDelay feeds
 * two channels of distinct, nonzero samples in cycled block sizes and calls write, then read, for
 * each block. Each output frame can then be checked against the input exactly delay frames
 * earlier, with zeros before that. The typed suite runs every test for both float and double.
 * Cases cover block sizes, per-channel extra delay, fill, clear, a second setup, and calls made
 * before setup.
 */
#include "dsp/delay/QNTDelay.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
constexpr unsigned maxBlock = 512;
constexpr unsigned maxDelay = 1000;

/** Input sample i of channel c: distinct, never 0. */
template <typename T> T inputSample (unsigned channel, unsigned i)
{
    // Channel 0 counts 1, 2, 3 and so on, and channel 1 counts the negatives. A swapped channel, a
    // shifted frame or leftover silence therefore all show up as a mismatch.
    return static_cast<T> (1 + i) * (channel == 0 ? T (1) : T (-1));
}

/** Runs the delay over total frames in the given block sizes (cycled) and returns the output. */
template <typename T>
std::vector<std::vector<T>> runDelay (QNTDelay<T>& delay, const std::vector<unsigned>& blockSizes, unsigned total,
                                      const std::vector<unsigned>& extras = {})
{
    QNTAudioBuffer<T> in (2), out (2);
    in.setSize (maxBlock);
    out.setSize (maxBlock);
    std::vector<std::vector<T>> result (2);
    unsigned done = 0;

    // The last block is shortened to what remains: with size 512 and total 3000, there are five
    // full blocks and then one of 440.
    for (size_t b = 0; done < total; ++b)
    {
        const auto n = std::min (blockSizes[b % blockSizes.size()], total - done);

        for (unsigned c = 0; c < 2; ++c)
            for (unsigned i = 0; i < n; ++i)
                in.getWritePointer (c)[i] = inputSample<T> (c, done + i);

        // write comes before read in every block, which is what lets a zero delay return the
        // current block itself.
        delay.write (in, n);

        // An empty extras list reads every channel with 0 extra. Otherwise each channel gets its
        // own extra frames added to delay.
        if (extras.empty())
            delay.read (0, out, n);
        else
            delay.read (extras, out, n);

        for (unsigned c = 0; c < 2; ++c)
            result[c].insert (result[c].end(), out.getReadPointer (c), out.getReadPointer (c) + n);

        done += n;
    }

    return result;
}

template <typename T> class DelayTest : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (DelayTest, SampleTypes);
} // namespace

TYPED_TEST (DelayTest, DelaysByExactlyTheDelayAcrossBlockSizes)
{
    using T = TypeParam;

    std::mt19937 random (7);
    std::vector<unsigned> randomSizes;

    // The fixed seed 7 gives the same 200 sizes on every run, each in 1..maxBlock.
    for (int i = 0; i < 200; ++i)
        randomSizes.push_back (1 + random() % maxBlock);

    struct Case
    {
        const char* name;
        std::vector<unsigned> blockSizes;
    };

    const Case cases[] = {
        {"1", {1}}, {"7", {7}}, {"64", {64}}, {"512", {512}}, {"random", randomSizes},
    };

    for (const auto& c : cases)
    {
        // The delays cover zero, a small value, a value longer than many block sizes, and exactly
        // maxDelay, the largest that setup is given.
        for (unsigned d : {0u, 10u, 300u, maxDelay})
        {
            SCOPED_TRACE (::testing::Message() << "blocks " << c.name << ", delay " << d);
            QNTDelay<T> delay;
            // setup takes the channel count, the largest block and the largest delay; delay is a
            // public field set afterwards.
            delay.setup (2, maxBlock, maxDelay);
            delay.delay = d;

            const unsigned total = 3000;
            const auto output = runDelay (delay, c.blockSizes, total);

            for (unsigned ch = 0; ch < 2; ++ch)
                for (unsigned i = 0; i < total; ++i)
                    ASSERT_EQ (output[ch][i], i < d ? T (0) : inputSample<T> (ch, i - d))
                        << "channel " << ch << " frame " << i;
        }
    }
}

TYPED_TEST (DelayTest, FirstBlockAfterSetupStartsWithSilence)
{
    using T = TypeParam;
    // out starts at -1, so any frame that read fails to write stands out.
    std::vector<T> in (64), out (64, T (-1));

    for (unsigned i = 0; i < 64; ++i)
        in[i] = static_cast<T> (i + 1);

    QNTDelay<T> mono;
    mono.setup (1, 64, 100);
    mono.delay = 10;
    QNTArray<T> monoIn (64, false);
    std::copy (in.begin(), in.end(), monoIn.data());
    // A mono delay accepts a QNTArray for write and a raw pointer for read.
    mono.write (monoIn, 64);
    mono.read (0, out.data(), 64);

    // Frames before 10 come from the initial silence, and frame 10 is the first input, 1.
    for (unsigned i = 0; i < 64; ++i)
        EXPECT_EQ (out[i], i < 10 ? T (0) : static_cast<T> (i - 9));
}

TYPED_TEST (DelayTest, PerChannelExtrasAddToTheDelay)
{
    using T = TypeParam;
    QNTDelay<T> delay;
    delay.setup (2, maxBlock, maxDelay);
    delay.delay = 20;

    // Blocks of 33 do not divide 600, and extras {0, 7} give channel 1 a total delay of 27.
    const auto output = runDelay (delay, {33}, 600, {0, 7});

    for (unsigned i = 0; i < 600; ++i)
    {
        EXPECT_EQ (output[0][i], i < 20 ? T (0) : inputSample<T> (0, i - 20));
        EXPECT_EQ (output[1][i], i < 27 ? T (0) : inputSample<T> (1, i - 27));
    }
}

TYPED_TEST (DelayTest, FillAndClear)
{
    using T = TypeParam;

    struct Case
    {
        const char* name;
        bool filled;
        T expected;
    };

    const Case cases[] = {{"fill", true, T (0.5)}, {"clear after fill", false, T (0)}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTDelay<T> delay;
        delay.setup (2, 32, 100);
        delay.delay = 40;
        // With delay 40 longer than the 32 frames read, every output frame comes from the filled
        // value. clear() afterwards must bring back zeros.
        delay.fill (T (0.5));

        if (!c.filled)
            delay.clear();

        const auto output = runDelay (delay, {32}, 32);

        for (unsigned ch = 0; ch < 2; ++ch)
            for (auto v : output[ch])
                EXPECT_EQ (v, c.expected);
    }
}

TYPED_TEST (DelayTest, SetupAgainResizesAndKeepsTheDelay)
{
    using T = TypeParam;
    QNTDelay<T> delay;
    delay.setup (2, 16, 8);
    delay.delay = 5;
    // A second setup with larger limits must keep delay at 5 and handle the new 400-frame blocks.
    delay.setup (2, maxBlock, maxDelay);
    EXPECT_EQ (delay.delay, 5u);
    EXPECT_TRUE (delay.isSetUp());

    const auto output = runDelay (delay, {400}, 800);

    for (unsigned i = 0; i < 800; ++i)
        ASSERT_EQ (output[0][i], i < 5 ? T (0) : inputSample<T> (0, i - 5));
}

TYPED_TEST (DelayTest, WritesAndReadsBeforeSetupDoNothing)
{
    using T = TypeParam;
    QNTDelay<T> delay;
    QNTAudioBuffer<T> in (2), out (2);
    in.setSize (8);
    out.setSize (8);
    // Channel 0 of out is preset to 3, so a read before setup must leave it untouched.
    std::fill (out.getWritePointer (0), out.getWritePointer (0) + 8, T (3));

    // None of these calls may change out or set the delay up while setup has not been called.
    delay.write (in, 8);
    delay.read (0, out, 8);
    delay.clear();
    delay.fill (T (1));

    EXPECT_FALSE (delay.isSetUp());
    EXPECT_EQ (out.getReadPointer (0)[7], T (3));
}
