#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** Hands records from one writer thread to one reader thread without locks or waits.

    Three records: the writer fills its own and swaps it into the middle; the reader swaps the
    middle out when a newer record is there, else keeps the one it took last. Neither thread ever
    touches the record the other one holds.

    The middle's index and its "fresh" mark share one atomic word, so taking the newest record and
    clearing the mark is a single exchange: with a separate flag, a publish between the reader's
    two exchanges handed the reader's own older record back to it on its next read.

    write: the writer thread only. read: the reader thread only. Neither allocates.

    The tree's only triple buffer: the processor and the display use it directly, the painters
    through QNTDataMover, its form with a working copy the writer edits in place.
*/
template <typename T> class KVXTripleBuffer
{
public:
    KVXTripleBuffer() = default;

    KVXTripleBuffer (const KVXTripleBuffer&) = delete;
    KVXTripleBuffer& operator= (const KVXTripleBuffer&) = delete;

    /** Publishes a copy of record. Writer thread. */
    void write (const T& record)
    {
        records[writeIndex] = record;
        writeIndex = indexOf (middle.exchange (static_cast<std::uint8_t> (writeIndex | freshMark)));
    }

    /** The newest record: the newly published one when there is one, else the one taken last;
        null before the first publication. Stays valid until the next read. Reader thread.
    */
    const T* read() noexcept
    {
        if ((middle.load() & freshMark) != 0)
        {
            readIndex = indexOf (middle.exchange (readIndex));
            hasRecord = true;
        }

        return hasRecord ? &records[readIndex] : nullptr;
    }

private:
    static constexpr std::uint8_t indexMask = 0x3;
    static constexpr std::uint8_t freshMark = 0x4;

    static std::uint8_t indexOf (std::uint8_t word) noexcept { return static_cast<std::uint8_t> (word & indexMask); }

    std::array<T, 3> records{};
    std::uint8_t writeIndex = 0;
    std::uint8_t readIndex = 2;
    bool hasRecord = false;
    std::atomic<std::uint8_t> middle{1};
};
