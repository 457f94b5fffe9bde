/*
 * Tests QNTCircularBuffer, a multichannel ring whose storage keeps each sample twice, at p and at
 * p + capacity, so the stored samples can be read as one contiguous span from the read position.
 * The helpers stored and mirrored inspect the ring through getChannel, getReadPosition, getFill
 * and getCapacity. The tests drive write, writeValue, consume and forget, and compare the contents
 * with an expected sequence after each step. Cases cover refusal against overwrite on a full ring,
 * wrap-around with consumes, offset and value writes, an oversize write, and forget.
 */
#include "dsp/delay/QNTCircularBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Stored samples from the read position, taken as one contiguous span. */
std::vector<float> stored (const QNTCircularBuffer<float>& ring, unsigned channel)
{
    // Reading fill samples straight from the read position relies on the mirrored copy: with
    // capacity 8, read position 6 and fill 5, the span covers indices 6..10, and 8..10 repeat
    // 0..2.
    const auto* start = ring.getChannel (channel) + ring.getReadPosition();
    return std::vector<float> (start, start + ring.getFill());
}

/** Every sample below the capacity equals its mirror. */
bool mirrored (const QNTCircularBuffer<float>& ring)
{
    // Compares each of the first capacity samples with the one capacity further on, in every
    // channel; any mismatch means a write updated only one copy.
    for (unsigned c = 0; c < ring.getNumChannels(); ++c)
        for (unsigned p = 0; p < ring.getCapacity(); ++p)
            if (ring.getChannel (c)[p] != ring.getChannel (c)[p + ring.getCapacity()])
                return false;

    return true;
}
} // namespace

TEST (QNTCircularBuffer, WritesIntoAFullRing)
{
    struct Case
    {
        const char* name;
        // Constructor flag: when set, a write into a full ring drops the oldest samples instead of
        // being refused.
        bool overwrite;
        // Expected return of the second write, which needs 10 of the 8 slots.
        bool secondAccepted;
        std::vector<float> expected;
    };

    // Capacity 8, written 1..5 and then 6..10.
    const Case cases[] = {
        {"without overwrite the second write is refused", false, false, {1, 2, 3, 4, 5}},
        {"with overwrite the last 8 samples remain", true, true, {3, 4, 5, 6, 7, 8, 9, 10}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTCircularBuffer<float> ring (2, 8, c.overwrite);
        const float first[] = {1, 2, 3, 4, 5};
        const float second[] = {6, 7, 8, 9, 10};
        const float* firstChannels[] = {first, first};
        const float* secondChannels[] = {second, second};

        EXPECT_TRUE (ring.write (firstChannels, 0, 5));
        // Without overwrite, a write that does not fit is refused whole: only 3 slots are free for
        // 5 samples, and the ring still holds 1..5. With overwrite, the two oldest samples, 1 and
        // 2, are dropped.
        EXPECT_EQ (ring.write (secondChannels, 0, 5), c.secondAccepted);

        for (unsigned ch = 0; ch < 2; ++ch)
            EXPECT_EQ (stored (ring, ch), c.expected);

        EXPECT_TRUE (mirrored (ring));
    }
}

TEST (QNTCircularBuffer, StaysMirroredAcrossWrapsAndConsumes)
{
    // Capacity 7 with these block sizes sends the write position around the end many times,
    // including a block of 7 that fills the ring on its own.
    QNTCircularBuffer<float> ring (1, 7, false);
    std::vector<float> expected;
    float next = 1;

    for (unsigned n : {3u, 2u, 4u, 1u, 6u, 5u, 7u, 2u, 3u})
    {
        SCOPED_TRACE (n);
        std::vector<float> block;

        for (unsigned i = 0; i < n; ++i)
            block.push_back (next++);

        const float* channels[] = {block.data()};

        // Without overwrite the test makes room itself. It consumes exactly the shortfall from the
        // oldest end and drops the same count from the model; for example, fill 5 of 7 and n 4
        // drops 2.
        if (ring.getCapacity() - ring.getFill() < n)
        {
            const auto drop = n - (ring.getCapacity() - ring.getFill());
            ring.consume (drop);
            expected.erase (expected.begin(), expected.begin() + drop);
        }

        ASSERT_TRUE (ring.write (channels, 0, n));
        expected.insert (expected.end(), block.begin(), block.end());

        EXPECT_EQ (stored (ring, 0), expected);
        EXPECT_TRUE (mirrored (ring));

        // The latest write is contiguous from its start position.
        const auto* latest = ring.getChannel (0) + ring.getLastWrite();
        EXPECT_EQ (std::vector<float> (latest, latest + n), block);
    }
}

TEST (QNTCircularBuffer, OffsetAndValueWrites)
{
    QNTCircularBuffer<float> ring (1, 4, false);
    const float source[] = {0, 0, 5, 6};
    const float* channels[] = {source};

    // Offset 2 takes source[2..3], so only 5 and 6 are stored and the leading zeros are skipped.
    EXPECT_TRUE (ring.write (channels, 2, 2));
    // writeValue stores a count of copies of one value: two 9s bring the fill to 4.
    EXPECT_TRUE (ring.writeValue (2, 9.0f));
    // A full non-overwrite ring refuses even one more sample and keeps its contents.
    EXPECT_FALSE (ring.writeValue (1, 1.0f));
    EXPECT_EQ (stored (ring, 0), (std::vector<float>{5, 6, 9, 9}));
    EXPECT_EQ (ring.getFill(), 4u);
}

TEST (QNTCircularBuffer, OverwriteWriteLargerThanCapacityLeavesItEmpty)
{
    QNTCircularBuffer<float> ring (1, 4, true);
    // Even with overwrite, a write of 5 into capacity 4 is refused, and the ring is left empty
    // rather than holding the last 4 samples.
    EXPECT_FALSE (ring.writeValue (5, 1.0f));
    EXPECT_EQ (ring.getFill(), 0u);
}

// After forget() a ring must behave as a new one: nothing stored, and what is written next read
// back alone, across a wrap too. An overwrite ring is full of silence again.
TEST (QNTCircularBuffer, ForgetLeavesTheRingAsNew)
{
    struct Case
    {
        const char* name;
        bool overwrite;
        std::vector<float> afterForget, afterWrite;
    };

    // Capacity 8, written 1..5 and 6..10 (consuming 4 between them without overwrite), forgotten,
    // then written 11..13.
    const Case cases[] = {
        {"without overwrite", false, {}, {11, 12, 13}},
        {"with overwrite", true, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 11, 12, 13}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTCircularBuffer<float> ring (2, 8, c.overwrite);
        const float first[] = {1, 2, 3, 4, 5};
        const float second[] = {6, 7, 8, 9, 10};
        const float third[] = {11, 12, 13};
        const float* firstChannels[] = {first, first};
        const float* secondChannels[] = {second, second};
        const float* thirdChannels[] = {third, third};

        ring.write (firstChannels, 0, 5);
        // Without overwrite, the second write needs room. Consuming 4 leaves 1 stored, so 6..10
        // fit and the write position wraps past index 7.
        if (!c.overwrite)
            ring.consume (4);
        ring.write (secondChannels, 0, 5);

        ring.forget();

        for (unsigned ch = 0; ch < 2; ++ch)
            EXPECT_EQ (stored (ring, ch), c.afterForget);

        // Both positions return to 0, wherever they stood before forget.
        EXPECT_EQ (ring.getReadPosition(), 0u);
        EXPECT_EQ (ring.getWritePosition(), 0u);
        EXPECT_TRUE (ring.write (thirdChannels, 0, 3));

        for (unsigned ch = 0; ch < 2; ++ch)
            EXPECT_EQ (stored (ring, ch), c.afterWrite);

        EXPECT_TRUE (mirrored (ring));
    }
}
