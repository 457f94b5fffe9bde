// The scroll-bar thumb word under ThreadSanitizer: the message thread publishes thumbs while the
// drawing thread reads them; every read must be one whole published thumb.

#include "framework/ui/widgets/KVXScrollBarThumb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr int publishes = 100000;

/** Thumb number i of a 200-pixel area: each field derived from i, so a mixed record shows. */
juce::KVXScrollBarThumb thumbNumber (int i) { return {200, i % 181, 20 + i % 181, 2 * (i % 181)}; }
} // namespace

TEST (KVXScrollBarThumbThreadsTest, DrawingThreadReadsOnlyWholeThumbs)
{
    juce::KVXScrollBarThumbWord word (thumbNumber (0));
    std::atomic<bool> writerDone{false};

    std::thread message (
        [&]
        {
            for (int i = 1; i <= publishes; ++i)
                word.store (thumbNumber (i));

            writerDone = true;
        });

    int torn = 0, reads = 0;

    for (;;)
    {
        const auto done = writerDone.load();
        const auto thumb = word.load();
        const auto expected = thumbNumber (thumb.start);
        const bool whole = thumb.areaLength == expected.areaLength && thumb.size == expected.size &&
                           thumb.twiceThickness == expected.twiceThickness;
        torn += whole ? 0 : 1;
        ++reads;

        if (done)
            break;
    }

    message.join();
    EXPECT_EQ (torn, 0);
    EXPECT_GT (reads, 0);

    const auto last = word.load();
    const auto expected = thumbNumber (publishes);
    EXPECT_EQ (last.start, expected.start);
    EXPECT_EQ (last.size, expected.size);
}
