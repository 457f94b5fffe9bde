#pragma once

#include <atomic>
#include <type_traits>

/** One small painter record of exactly 16 bytes (four floats or ints: a slider handle, a toggle
    highlight, a scroll-bar thumb) handed over whole through a single 16-byte atomic.

    The writer replaces the record with a compare-exchange loop; the reader loads it whole. No
    buffer, no flag: a record this small is cheaper to copy than to triple-buffer. Any number of
    threads; a reader never sees half of one record and half of another.
*/
template <typename T> class QNTAtomicRecord16
{
    static_assert (sizeof (T) == 16, "the record must fill exactly one 16-byte atomic");
    static_assert (std::is_trivially_copyable_v<T>, "the record is copied as raw bytes");

public:
    /** A record of zeros (value-initialised). */
    QNTAtomicRecord16() = default;

    /** A record holding `initial`. */
    explicit QNTAtomicRecord16 (const T& initial) : record (initial) {}

    QNTAtomicRecord16 (const QNTAtomicRecord16&) = delete;
    QNTAtomicRecord16& operator= (const QNTAtomicRecord16&) = delete;

    /** Replaces the record. Writer thread. */
    void store (const T& replacement) noexcept
    {
        auto expected = record.load();

        while (!record.compare_exchange_weak (expected, replacement))
        {
        }
    }

    /** The whole record. Any thread. */
    T load() const noexcept { return record.load(); }

private:
    std::atomic<T> record{};
};
