/*
 * Tests the audio buffer. Rows are padded to an aligned stride that depends on the vector level
 * and the sample type. copyFrom maps channels by the source and destination counts. A view shares
 * its parent's memory, while assigning an owning buffer copies its samples. Zero frames are
 * refused only when there are channels. PinnedImplementation selects a vector level for one case
 * and resets the global choice when it goes out of scope.
 */
#include "dsp/host/QNTAudioBuffer.h"
#include "vector/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace
{
/** Restores the process-wide vector object after a test pinned another one. */
struct PinnedImplementation
{
    // pinned stays false when the processor lacks the level, and the case is then skipped.
    explicit PinnedImplementation (int level) { pinned = vQNT_vSSETestInit (level, false); }
    ~PinnedImplementation() { vQNT_wrapperReset(); }
    bool pinned = false;
};

// Each sample holds first plus its frame index, so a copied value shows which channel and frame it
// came from.
template <typename T> void fillChannel (QNTAudioBuffer<T>& buffer, unsigned channel, T first)
{
    for (unsigned i = 0; i < buffer.getNumFrames(); ++i)
        buffer.getWritePointer (channel)[i] = first + static_cast<T> (i);
}
} // namespace

TEST (QNTAudioBuffer, StrideRoundsFramesUpToTheAlignment)
{
    struct Case
    {
        int level;
        bool isFloat;
        unsigned channels, frames, stride;
    };

    // The cases show the stride as frames rounded up to a multiple of 8 floats or 4 doubles at
    // level 7, and of 4 floats or 2 doubles at level 5: for example, 101 floats become 104 and 101
    // doubles become 102 at level 5.
    const Case cases[] = {
        {7, true, 3, 100, 104}, {7, false, 3, 100, 100}, {7, true, 2, 1, 8},      {7, false, 1, 5, 8},
        {5, true, 3, 100, 100}, {5, true, 2, 101, 104},  {5, false, 2, 101, 102},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "level " << c.level << (c.isFloat ? " float " : " double ") << c.frames);
        PinnedImplementation implementation (c.level);

        if (!implementation.pinned)
            continue;

        const auto check = [&c] (auto& buffer)
        {
            buffer.setSize (c.frames);
            EXPECT_EQ (buffer.getStride(), c.stride);
            EXPECT_EQ (buffer.getNumFrames(), c.frames);

            for (unsigned ch = 0; ch < c.channels; ++ch)
            {
                EXPECT_TRUE (vQNT_isAligned (buffer.getReadPointer (ch)));
                // Channels lie end to end, with channel ch starting ch × stride elements after
                // channel 0.
                EXPECT_EQ (buffer.getReadPointer (ch) - buffer.getReadPointer (0),
                           static_cast<std::ptrdiff_t> (ch * c.stride));

                // Every sample reads 0 after setSize, so the buffer starts out zero-filled.
                for (unsigned i = 0; i < c.frames; ++i)
                    EXPECT_EQ (buffer.getReadPointer (ch)[i], 0);
            }
        };

        if (c.isFloat)
        {
            QNTAudioBuffer<float> buffer (c.channels);
            check (buffer);
        }
        else
        {
            QNTAudioBuffer<double> buffer (c.channels);
            check (buffer);
        }
    }
}

TEST (QNTAudioBuffer, CopyFromFollowsTheChannelRule)
{
    struct Case
    {
        const char* name;
        unsigned sourceChannels, destinationChannels;
        std::vector<float> expectedFirstSamples; // first sample of each destination channel
    };

    // Source channel c holds 100 c + i.
    const Case cases[] = {
        {"mono into stereo fills both", 1, 2, {0.0f, 0.0f}},
        {"stereo into mono takes the first", 2, 1, {0.0f}},
        {"equal counts copy channel by channel", 3, 3, {0.0f, 100.0f, 200.0f}},
        {"stereo into three keeps the third", 2, 3, {0.0f, 100.0f, -1.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QNTAudioBuffer<float> source (c.sourceChannels), destination (c.destinationChannels);
        source.setSize (16);
        destination.setSize (16);

        for (unsigned ch = 0; ch < c.sourceChannels; ++ch)
            fillChannel (source, ch, 100.0f * static_cast<float> (ch));

        for (unsigned ch = 0; ch < c.destinationChannels; ++ch)
            std::fill (destination.getWritePointer (ch), destination.getWritePointer (ch) + 16, -1.0f);

        // Only 10 of the 16 frames are copied, so frame 10 must still hold the -1 fill.
        destination.copyFrom (source, 10);

        for (unsigned ch = 0; ch < c.destinationChannels; ++ch)
        {
            const auto first = c.expectedFirstSamples[ch];
            // A negative expected first sample marks a channel that copyFrom leaves untouched.
            const bool copied = first >= 0.0f;

            for (unsigned i = 0; i < 10; ++i)
                EXPECT_EQ (destination.getReadPointer (ch)[i], copied ? first + static_cast<float> (i) : -1.0f);

            EXPECT_EQ (destination.getReadPointer (ch)[10], -1.0f); // only the frames asked for
        }
    }
}

TEST (QNTAudioBuffer, ViewsAndCopies)
{
    QNTAudioBuffer<double> buffer (4);
    buffer.setSize (8);

    for (unsigned ch = 0; ch < 4; ++ch)
        fillChannel (buffer, ch, 10.0 * ch);

    // This is a view over channels 1 and 2 (the end is exclusive). It reports zero frames but
    // points into the parent with the parent's stride.
    QNTAudioBuffer<double> view (buffer, 1, 3);
    EXPECT_EQ (view.getNumChannels(), 2u);
    EXPECT_EQ (view.getNumFrames(), 0u);
    EXPECT_EQ (view.getStride(), buffer.getStride());
    EXPECT_EQ (view.getReadPointer (0), buffer.getReadPointer (1));
    EXPECT_EQ (view.getReadPointer (1), buffer.getReadPointer (2));

    QNTAudioBuffer<double> copyOfView;
    // Assigning a view still points into the original buffer rather than copying it.
    copyOfView = view;
    EXPECT_EQ (copyOfView.getReadPointer (1), buffer.getReadPointer (2));

    QNTAudioBuffer<double> deep;
    // Assigning an owning buffer copies its samples. The later write of -7 leaves the copy's 35,
    // which is channel 3's start of 30 plus frame 5.
    deep = buffer;
    EXPECT_NE (deep.getReadPointer (0), buffer.getReadPointer (0));
    buffer.getWritePointer (3)[5] = -7.0;
    EXPECT_EQ (deep.getReadPointer (3)[5], 35.0);
    EXPECT_EQ (deep.getReadPointer (3) - deep.getReadPointer (0), static_cast<std::ptrdiff_t> (3 * deep.getStride()));
}

TEST (QNTAudioBuffer, SizeZeroWithChannelsThrows)
{
    QNTAudioBuffer<float> buffer (2);
    // Zero frames throw only while there are channels; a channel-less buffer accepts zero.
    EXPECT_THROW (buffer.setSize (0), std::out_of_range);

    QNTAudioBuffer<float> noChannels (0);
    EXPECT_NO_THROW (noChannels.setSize (0));
}
