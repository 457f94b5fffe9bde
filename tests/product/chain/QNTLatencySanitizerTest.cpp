/*
 * Checks the latency sanitizer's two jobs: picking the pad that completes a latency to a multiple
 * of a factor, and delaying audio by exactly that pad. The pad can be computed statically with
 * padFor, or stored on an instance with setPadForLatency or setPad and read back with getPad.
 * Process shifts each channel by the stored pad, starting from silence, and a reset made through
 * the config's shared resetter empties that delay line.
 */
#include "product/chain/QNTLatencySanitizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST (QNTLatencySanitizer, PadCompletesLatencyToMultipleOfFactor)
{
    struct Case
    {
        unsigned latency, factor, pad;
    };

    // Worked case: 557 % 4 is 1, so the pad is 3 and 557 + 3 = 560. A factor of 0 or 1 always
    // gives a pad of 0, as does a zero latency.
    const Case cases[] = {
        {1115, 2, 1}, {1116, 2, 0}, {557, 4, 3}, {558, 4, 2}, {559, 4, 1}, {560, 4, 0},
        {5, 3, 1},    {7, 8, 1},    {9, 8, 7},   {557, 1, 0}, {557, 0, 0}, {0, 4, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "latency " << c.latency << ", factor " << c.factor);
        EXPECT_EQ (QNTLatencySanitizer<float>::padFor (c.latency, c.factor), c.pad);

        QNTAudioConfig config{16, 96000.0, nullptr, 1};
        QNTLatencySanitizer<float> sanitizer (config, c.factor);
        sanitizer.setPadForLatency (c.latency);
        EXPECT_EQ (sanitizer.getPad(), c.pad);

        // Skipped for factor 0, where the modulo would divide by zero.
        if (c.factor > 0)
        {
            EXPECT_EQ ((c.latency + sanitizer.getPad()) % c.factor, 0u);
        }
    }
}

TEST (QNTLatencySanitizer, DelaysEveryChannelByExactlyThePad)
{
    struct Case
    {
        unsigned factor, pad;
    };

    const Case cases[] = {{2, 1}, {2, 0}, {4, 3}, {8, 5}};
    const unsigned blockSize = 8, numBlocks = 5;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "factor " << c.factor << ", pad " << c.pad);
        QNTAudioConfig config{blockSize, 96000.0, nullptr, 2};
        QNTLatencySanitizer<float> sanitizer (config, c.factor);
        sanitizer.setPad (c.pad);

        QNTAudioBuffer<float> buffer (2);
        buffer.setSize (blockSize);
        std::vector<float> out[2];

        for (unsigned b = 0; b < numBlocks; ++b)
        {
            for (unsigned i = 0; i < blockSize; ++i)
            {
                // Samples count up from 1, so the zeros the delay line starts with cannot be
                // mistaken for input; channel 1 is negated to show the channels are not mixed.
                buffer.getWritePointer (0)[i] = float (1 + b * blockSize + i);
                buffer.getWritePointer (1)[i] = -float (1 + b * blockSize + i);
            }

            sanitizer.process (buffer, blockSize);

            for (unsigned ch = 0; ch < 2; ++ch)
                out[ch].insert (out[ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
        }

        for (unsigned i = 0; i < blockSize * numBlocks; ++i)
        {
            // Output sample i carries input sample i - pad, whose value is 1 + i - pad; the first
            // pad samples are the line's initial silence.
            const float expected = i < c.pad ? 0.0f : float (1 + i - c.pad);
            ASSERT_EQ (out[0][i], expected) << "sample " << i;
            ASSERT_EQ (out[1][i], -expected) << "sample " << i;
        }
    }
}

TEST (QNTLatencySanitizer, ResetThroughResetterSilencesTheLine)
{
    auto resetter = std::make_shared<QNTResetter>();
    QNTAudioConfig config{4, 96000.0, resetter, 1};
    QNTLatencySanitizer<float> sanitizer (config, 4);
    sanitizer.setPad (3);

    QNTAudioBuffer<float> buffer (1);
    buffer.setSize (4);
    std::fill (buffer.getWritePointer (0), buffer.getWritePointer (0) + 4, 1.0f);
    sanitizer.process (buffer, 4);

    resetter->resetAll();
    std::fill (buffer.getWritePointer (0), buffer.getWritePointer (0) + 4, 2.0f);
    sanitizer.process (buffer, 4);

    // With a pad of 3, the first block's last three 1.0s would lead this output; zeros show the
    // reset emptied the line, leaving only the new block's first 2.0 in the last slot.
    EXPECT_EQ (std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + 4),
               (std::vector<float>{0.0f, 0.0f, 0.0f, 2.0f}));
}
