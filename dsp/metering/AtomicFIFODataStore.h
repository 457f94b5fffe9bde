#pragma once

#include "dsp/metering/DataStore.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

/** A single-producer, single-consumer ring of items built in advance.

    One slot always stays free, so capacity - 1 items can wait. The producer (audio thread) fills
    the slot at the write index and then publishes it; the consumer (drawing thread) reads the slot
    at the read index and then releases it. Neither side waits, locks or allocates.
*/
template <typename T> class AtomicFIFODataStore : public DataStore
{
public:
    /** Builds max (ringCapacity, 2) items, each constructed from itemArgs. Throws std::bad_alloc. */
    template <typename... ItemArgs>
    explicit AtomicFIFODataStore (unsigned ringCapacity, const ItemArgs&... itemArgs)
        : capacity (std::max (ringCapacity, 2u))
    {
        items.reserve (capacity);

        for (unsigned i = 0; i < capacity; ++i)
            items.emplace_back (itemArgs...);
    }

    bool isEmpty() const noexcept override
    {
        return readIndex.load (std::memory_order_relaxed) == writeIndex.load (std::memory_order_acquire);
    }

    const MeterData& front() const noexcept override { return items[readIndex.load (std::memory_order_relaxed)]; }

    void pop() noexcept override
    {
        const auto read = readIndex.load (std::memory_order_relaxed);
        readIndex.store (read + 1 == capacity ? 0 : read + 1, std::memory_order_release);
    }

    unsigned available() const noexcept override
    {
        const auto read = readIndex.load (std::memory_order_relaxed);
        const auto write = writeIndex.load (std::memory_order_acquire);
        return write >= read ? write - read : write + capacity - read;
    }

    /** Producer: the slot to fill next, or null when the ring is full. */
    T* beginWrite() noexcept
    {
        const auto write = writeIndex.load (std::memory_order_relaxed);
        const auto next = write + 1 == capacity ? 0 : write + 1;

        if (next == readIndex.load (std::memory_order_acquire))
            return nullptr;

        return &items[write];
    }

    /** Producer: publishes the slot returned by beginWrite once it is complete. */
    void commitWrite() noexcept
    {
        const auto write = writeIndex.load (std::memory_order_relaxed);
        writeIndex.store (write + 1 == capacity ? 0 : write + 1, std::memory_order_release);
    }

    /** Slots in the ring (one more than the items that can wait). */
    unsigned getCapacity() const noexcept { return capacity; }

private:
    const std::uint32_t capacity;
    std::atomic<std::uint32_t> readIndex{0};
    std::atomic<std::uint32_t> writeIndex{0};
    std::vector<T> items;
};
