#pragma once

#include <atomic>
#include <memory>

/** A `std::shared_ptr` slot for objects that are replaced whole and never changed once stored
    (painters, palettes, shaped texts, paragraphs, documents).

    The writer stores a complete new object; a reader takes its own copy with `load` at the start of
    its work and uses only that copy, which keeps the object alive while it is used even when the
    writer stores a newer one meanwhile. The last holder destroys an object, on its own thread.

    Any number of reader threads; one writer thread at a time.
*/
template <typename T> class QNTSharedSlot
{
public:
    /** An empty slot. */
    QNTSharedSlot() = default;

    /** A slot holding `initial`. */
    explicit QNTSharedSlot (std::shared_ptr<T> initial) : object (std::move (initial)) {}

    QNTSharedSlot (const QNTSharedSlot&) = delete;
    QNTSharedSlot& operator= (const QNTSharedSlot&) = delete;

    // The free atomic shared-pointer functions guard the slot with a lock picked by its address and
    // held only while the two pointers are copied. g++ 12's std::atomic<std::shared_ptr> releases
    // its internal lock with relaxed order, which ThreadSanitizer rightly reports, so it is not used.

    /** A copy of the stored object (empty when none). Any thread. */
    std::shared_ptr<T> load() const { return std::atomic_load (&object); }

    /** Replaces the stored object; the old one lives on in the hands of its readers. Writer thread. */
    void store (std::shared_ptr<T> replacement) { std::atomic_store (&object, std::move (replacement)); }

private:
    std::shared_ptr<T> object;
};
