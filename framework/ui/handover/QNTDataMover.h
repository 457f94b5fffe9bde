#pragma once

#include "dsp/handover/KVXTripleBuffer.h"

/** Triple buffer that hands whole records from one writer thread to one reader thread.

    The writer edits `writerData` as often as it likes and makes it visible with `publish`; the
    reader calls `read` and draws from the record it gets until its next `read`. Neither side waits
    and a record is never seen half written. The hand-over itself is the signal library's
    KVXTripleBuffer, which the audio side uses too: one algorithm, with the painters' form of it
    here (a working copy the writer edits in place, then publishes whole).

    Exactly one writer thread (the message thread) and one reader thread (the drawing thread).
*/
template <typename T> class QNTDataMover
{
public:
    /** All buffers and `writerData` default-initialised; nothing published yet. */
    QNTDataMover() = default;

    QNTDataMover (const QNTDataMover&) = delete;
    QNTDataMover& operator= (const QNTDataMover&) = delete;

    /** Publishes a copy of `writerData`. Writer thread. Several publishes without a read in
        between replace each other: the reader gets the newest.
    */
    void publish() { buffer.write (writerData); }

    /** The newest published record, or the one returned last time when nothing new was published,
        or null before the first publish. Reader thread; the record stays unchanged until the next
        call.
    */
    const T* read() noexcept { return buffer.read(); }

    /** The writer's working copy. Writer thread only. */
    T writerData{};

private:
    KVXTripleBuffer<T> buffer;
};
