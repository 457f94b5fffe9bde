#include "product/detection/QNT0007MidSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 64;
// Longer than a whole change of mode (100 ms).
constexpr unsigned settle = 6000;

QNTAudioConfig config() { return {blockSize, rate, nullptr, 2}; }

/** n frames of a pair holding left and right throughout. */
QNTAudioBuffer<double> pairOf (double left, double right, unsigned n = blockSize)
{
    QNTAudioBuffer<double> buffer (2);
    buffer.setSize (n);
    std::fill (buffer.getWritePointer (0), buffer.getWritePointer (0) + n, left);
    std::fill (buffer.getWritePointer (1), buffer.getWritePointer (1) + n, right);
    return buffer;
}

/** Moves the mode's crossfade on by frames, in blocks. */
void advance (QNT0007MidSide& midSide, unsigned frames)
{
    for (unsigned done = 0; done < frames; done += blockSize)
        midSide.advance (blockSize);
}

// Mid is the mean and side half the difference, and decoding gives left and right back (exact:
// the values are sums of powers of two). Off, both leave the pair alone.
TEST (QNT0007MidSide, EncodesAndDecodesAPair)
{
    struct Case
    {
        bool on;
        double left, right, first, second; // first and second: the encoded pair
    };

    for (const auto& c :
         {Case{true, 0.75, 0.25, 0.5, 0.25}, Case{true, -0.5, 0.5, 0.0, -0.5}, Case{false, 0.75, 0.25, 0.75, 0.25}})
    {
        SCOPED_TRACE (testing::Message() << (c.on ? "on" : "off") << ", " << c.left << " / " << c.right);
        QNT0007MidSide midSide (config());
        midSide.setMidSide (c.on);
        advance (midSide, settle);

        auto buffer = pairOf (c.left, c.right);
        midSide.encode (buffer, blockSize);
        EXPECT_EQ (buffer.getReadPointer (0)[blockSize - 1], c.first);
        EXPECT_EQ (buffer.getReadPointer (1)[blockSize - 1], c.second);

        midSide.decode (buffer, blockSize);
        EXPECT_EQ (buffer.getReadPointer (0)[blockSize - 1], c.left);
        EXPECT_EQ (buffer.getReadPointer (1)[blockSize - 1], c.right);
    }
}

// A change of mode fades through silence rather than jumping between two pictures of the pair,
// and once it is over the new mode holds exactly; a single channel is never touched.
TEST (QNT0007MidSide, AChangeOfModeFadesThroughSilence)
{
    QNT0007MidSide midSide (config());
    midSide.setMidSide (false);

    double quietest = 1.0;

    for (unsigned done = 0; done < settle; done += blockSize)
    {
        midSide.advance (blockSize);
        auto buffer = pairOf (1.0, 0.0);
        midSide.encode (buffer, blockSize);
        const auto* left = buffer.getReadPointer (0);

        for (unsigned i = 0; i < blockSize; ++i)
            quietest = std::min (quietest, std::abs (left[i]));
    }

    EXPECT_LT (quietest, 0.01);

    auto buffer = pairOf (1.0, 0.0);
    midSide.encode (buffer, blockSize);
    EXPECT_EQ (buffer.getReadPointer (0)[0], 1.0);
    EXPECT_EQ (buffer.getReadPointer (1)[0], 0.0);

    midSide.setMidSide (true);
    advance (midSide, blockSize);
    QNTAudioBuffer<double> mono (1);
    mono.setSize (blockSize);
    std::fill (mono.getWritePointer (0), mono.getWritePointer (0) + blockSize, 0.75);
    midSide.encode (mono, blockSize);
    EXPECT_TRUE (std::all_of (mono.getReadPointer (0), mono.getReadPointer (0) + blockSize,
                              [] (double x) { return x == 0.75; }));
}
} // namespace
