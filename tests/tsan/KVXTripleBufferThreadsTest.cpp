// Built with ThreadSanitizer and without JUCE: the writer and the reader run on their own threads.

#include "dsp/handover/KVXTripleBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace
{
/** A record large enough that a torn copy would show as unequal fields. */
struct Record
{
    std::array<std::int64_t, 8> fields{};
};
} // namespace

TEST (KVXTripleBufferThreads, AReaderNeverGoesBackAndSeesTheLastRecord)
{
    constexpr std::int64_t count = 200000;
    KVXTripleBuffer<Record> buffer;
    std::atomic<bool> go{false};

    std::thread writer (
        [&]
        {
            while (!go.load())
                std::this_thread::yield();

            for (std::int64_t n = 1; n <= count; ++n)
            {
                Record r;
                r.fields.fill (n);
                buffer.write (r);
            }
        });

    std::int64_t newest = 0;
    std::int64_t backwards = 0;
    std::int64_t torn = 0;
    go = true;

    // Ends when the last record arrives; a lost record would leave the test to CTest's timeout.
    while (newest < count)
    {
        const auto* record = buffer.read();

        if (record == nullptr)
            continue;

        const auto value = record->fields[0];

        for (auto field : record->fields)
            torn += field != value;

        backwards += value < newest;
        newest = std::max (newest, value);
    }

    writer.join();

    EXPECT_EQ (backwards, 0) << "reads returned a record older than one already returned";
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (buffer.read()->fields[0], count);
}
