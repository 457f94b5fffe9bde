#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** Triple buffer that hands whole records from one writer thread to one reader thread.

    The writer edits `writerData` as often as it likes and makes it visible with `publish`; the
    reader calls `read` and draws from the record it gets until its next `read`. Each of the three
    buffers is held by exactly one side at a time (the reader's, the writer's spare, the shared one
    in between), so neither side waits and a record is never seen half written.

    Exactly one writer thread (the message thread) and one reader thread (the drawing thread).
*/
template <typename T>
class QNTDataMover
{
public:
    /** All three buffers and `writerData` default-initialised; nothing published yet. */
    QNTDataMover () = default;

    QNTDataMover (const QNTDataMover&) = delete;
    QNTDataMover& operator= (const QNTDataMover&) = delete;

    /** Copies `writerData` into the spare buffer and makes it the shared one. Writer thread.
        Several publishes without a read in between replace each other: the reader gets the newest.
    */
    void publish ()
    {
        buffers[spareIndex] = writerData;
        spareIndex = shared.exchange (static_cast<uint8_t> (spareIndex | freshMark)) & indexMask;
    }

    /** The newest published record, or the one returned last time when nothing new was published,
        or null before the first publish. Reader thread; the record stays unchanged until the next
        call.
    */
    const T* read () noexcept
    {
        // The fresh mark lives in the same atomic as the shared buffer's index: with a separate
        // flag, a publish between clearing the flag and taking the buffer left an older record
        // behind, unmarked, and a later read could return it after a newer one.
        if ((shared.load () & freshMark) == 0)
            return current;

        readIndex = shared.exchange (readIndex) & indexMask;
        current = &buffers[readIndex];
        return current;
    }

    /** The writer's working copy. Writer thread only. */
    T writerData {};

private:
    static constexpr uint8_t indexMask = 3;
    static constexpr uint8_t freshMark = 4;

    std::array<T, 3> buffers {};
    uint8_t readIndex = 2;           // reader thread only
    uint8_t spareIndex = 0;          // writer thread only
    std::atomic<uint8_t> shared {1}; // index of the buffer in between, plus the fresh mark
    const T* current = nullptr;      // reader thread only
};
