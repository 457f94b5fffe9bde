#pragma once

#include "vector/array/QNTArray.h"

#include <algorithm>
#include <cstring>
#include <vector>

/** A multichannel ring whose storage holds every sample twice, at p and at p + capacity, so that
    any run of stored samples - from the read position forwards, or backwards from the latest
    write - is one contiguous span and readers never split a copy at the wrap.

    In overwrite mode the ring starts full of silence and each write first drops as many old
    samples as it adds (a delay line). Allocates at construction only; one owner, audio thread.
*/
template <typename T> class QNTCircularBuffer
{
public:
    /** Allocates 2 x capacity samples per channel, zeroed unless zeroStorage is false, which only
        a ring without overwrite may ask for: it reads only what was written since (see forget),
        and a large ring's zeroing is a large part of its owner's construction. Set-up only; throws
        std::bad_alloc.
    */
    QNTCircularBuffer (unsigned numChannels, unsigned ringCapacity, bool overwriteOldest, bool zeroStorage = true)
        : channels (numChannels), capacity (ringCapacity), overwrite (overwriteOldest)
    {
        storage.reserve (numChannels);

        for (unsigned c = 0; c < numChannels; ++c)
            storage.emplace_back (2 * ringCapacity, zeroStorage || overwriteOldest);

        fill = overwrite ? capacity : 0;
    }

    /** Appends n samples of every channel, read from source[c] + offset. Returns false and writes
        nothing when the ring has no room (in overwrite mode the oldest samples are dropped first,
        so only n above the capacity is refused). Audio thread; no allocation.
    */
    bool write (const T* const* source, unsigned offset, unsigned n) noexcept
    {
        return append (n, [source, offset] (unsigned c, unsigned from, T* dest, unsigned count) noexcept
                       { std::memcpy (dest, source[c] + offset + from, sizeof (T) * count); });
    }

    /** Appends n copies of value to every channel, with the same rules as write. */
    bool writeValue (unsigned n, T value) noexcept
    {
        return append (n, [value] (unsigned, unsigned, T* dest, unsigned count) noexcept
                       { std::fill (dest, dest + count, value); });
    }

    /** Drops up to k of the oldest stored samples. */
    void consume (unsigned k) noexcept
    {
        const auto d = std::min (fill, k);
        readPosition = capacity == 0 ? 0 : (readPosition + d) % capacity;
        fill -= d;
    }

    /** Zeroes every sample and moves every position to 0; an overwrite ring is full of silence again. */
    void clear() noexcept
    {
        for (auto& channel : storage)
            channel.clear();

        readPosition = lastWrite = writePosition = 0;
        fill = overwrite ? capacity : 0;
    }

    /** Empties the ring by its positions alone, as clear() does for what can be read, without
        touching the storage: a ring without overwrite only ever reads what was written since. An
        overwrite ring reads its whole capacity, so there this is clear(). Audio thread; constant
        cost without overwrite.
    */
    void forget() noexcept
    {
        if (overwrite)
        {
            clear();
            return;
        }

        readPosition = lastWrite = writePosition = 0;
        fill = 0;
    }

    /** A channel's mirrored storage of 2 x capacity samples. */
    T* getChannel (unsigned channel) noexcept { return storage[channel].data(); }

    /** A channel's mirrored storage, read only. */
    const T* getChannel (unsigned channel) const noexcept { return storage[channel].data(); }

    /** Channel count. */
    unsigned getNumChannels() const noexcept { return channels; }

    /** Samples held per channel. */
    unsigned getCapacity() const noexcept { return capacity; }

    /** Position of the oldest stored sample, below the capacity. */
    unsigned getReadPosition() const noexcept { return readPosition; }

    /** Position where the latest write started, below the capacity. */
    unsigned getLastWrite() const noexcept { return lastWrite; }

    /** Where the latest write starts in the mirrored storage, counted so that a read of it and
        of what came before it is one contiguous span: in the upper copy when it wrapped. */
    unsigned getLastWriteInSpan() const noexcept
    {
        return lastWrite <= readPosition ? lastWrite + capacity : lastWrite;
    }

    /** Position where the next write starts, below the capacity. */
    unsigned getWritePosition() const noexcept { return writePosition; }

    /** Samples stored per channel. */
    unsigned getFill() const noexcept { return fill; }

private:
    template <typename Copier> bool append (unsigned n, Copier&& copy) noexcept
    {
        if (overwrite)
            consume (n);

        if (capacity - fill < n)
            return false;

        if (writePosition + n < capacity)
        {
            for (unsigned c = 0; c < channels; ++c)
            {
                copy (c, 0, getChannel (c) + writePosition, n);
                copy (c, 0, getChannel (c) + writePosition + capacity, n);
            }

            lastWrite = writePosition;
            writePosition += n;
        }
        else
        {
            // The run reaches the end: it lands in the upper half whole, and its two parts are
            // mirrored to the end of the lower half and to the start of the ring.
            const auto head = capacity - writePosition;

            for (unsigned c = 0; c < channels; ++c)
            {
                copy (c, 0, getChannel (c) + writePosition, n);
                copy (c, 0, getChannel (c) + capacity + writePosition, head);
                copy (c, head, getChannel (c), n - head);
            }

            lastWrite = writePosition;
            writePosition = writePosition + n - capacity;
        }

        fill += n;
        return true;
    }

    unsigned channels;
    unsigned capacity;
    bool overwrite;
    unsigned readPosition = 0;
    unsigned lastWrite = 0;
    unsigned writePosition = 0;
    unsigned fill = 0;
    std::vector<QNTArray<T>> storage;
};
