#pragma once

#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/delay/QNTCircularBuffer.h"
#include "vector/array/QNTArray.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

/** A multichannel integer delay line on a mirrored ring that starts full of silence.

    Each block: write the input, then read; a read with extra 0 returns the input delayed by
    exactly delay samples, as one contiguous copy per channel. Not a resettable: its owner clears
    it. Until setup (which allocates, on the building thread) writes and reads do nothing; write,
    read and clear run on the audio thread and allocate nothing. The owner keeps delay + extra <= maxDelay and blocks
    <= maxBlockSize.
*/
template <typename T> class QNTDelay
{
public:
    QNTDelay() = default;
    virtual ~QNTDelay() = default;

    QNTDelay (const QNTDelay&) = delete;
    QNTDelay& operator= (const QNTDelay&) = delete;

    /** Sizes the line for the channels, the largest block and the largest delay, replacing any
        previous ring; the delay in samples is left as it was. Throws std::bad_alloc.
    */
    void setup (unsigned numChannels, unsigned maxBlockSize, unsigned maxDelay)
    {
        scratch = QNTArray<T> (maxBlockSize, true);
        ring = std::make_unique<QNTCircularBuffer<T>> (numChannels, maxDelay + maxBlockSize, true);
        setUp = true;
    }

    /** Silence everywhere, as right after setup. */
    void clear() noexcept
    {
        if (ring != nullptr)
            ring->clear();
    }

    /** Every stored sample becomes value, so the next reads return it until the input arrives. */
    void fill (T value) noexcept
    {
        if (ring != nullptr)
            ring->writeValue (ring->getCapacity(), value);
    }

    /** Appends n frames of every channel of the line (the oldest n are dropped). */
    void write (const QNTAudioBuffer<T>& in, unsigned n) noexcept
    {
        if (ring != nullptr)
            ring->write (in.getArrayOfReadPointers(), 0, n);
    }

    /** Appends n frames of a one-channel line. */
    void write (const QNTArray<T>& in, unsigned n) noexcept
    {
        const T* channels[] = {in.data()};

        if (ring != nullptr)
            ring->write (channels, 0, n);
    }

    /** For every channel of out (up to the line's), the n frames that start delay + extra frames
        before the first frame of the latest write.
    */
    void read (unsigned extra, QNTAudioBuffer<T>& out, unsigned n) noexcept
    {
        if (ring == nullptr)
            return;

        const auto channels = std::min (out.getNumChannels(), ring->getNumChannels());

        for (unsigned c = 0; c < channels; ++c)
            readBlock (channelStart (c), span(), extra, out.getWritePointer (c), n);
    }

    /** As read, with a separate extra per channel. */
    void read (const std::vector<unsigned>& extraPerChannel, QNTAudioBuffer<T>& out, unsigned n) noexcept
    {
        if (ring == nullptr)
            return;

        const auto channels =
            std::min ({out.getNumChannels(), ring->getNumChannels(), static_cast<unsigned> (extraPerChannel.size())});

        for (unsigned c = 0; c < channels; ++c)
            readBlock (channelStart (c), span(), extraPerChannel[c], out.getWritePointer (c), n);
    }

    /** As read, channel 0 only, into an array. */
    void read (unsigned extra, QNTArray<T>& out, unsigned n) noexcept { read (extra, out.data(), n); }

    /** As read, channel 0 only. */
    void read (unsigned extra, T* out, unsigned n) noexcept
    {
        if (ring != nullptr)
            readBlock (channelStart (0), span(), extra, out, n);
    }

    /** Gathers out[k] = src[k - delays[k] + offset - delay], positions truncated toward zero and
        not interpolated; n at most the largest block.
    */
    void readIndexed (const T* src, const T* delays, T* out, T offset, unsigned n) noexcept
    {
        auto* positions = scratch.data();
        const auto count = std::min (n, scratch.size());

        for (unsigned k = 0; k < count; ++k)
            positions[k] = static_cast<T> (k) - delays[k] + offset - static_cast<T> (delay);

        for (unsigned k = 0; k < count; ++k)
            out[k] = src[static_cast<long> (positions[k])];
    }

    /** Copies n frames from src + span - extra - delay: src is a channel's storage at the ring's
        read position and span the distance from there to the start of the latest write.
    */
    void readBlock (const T* src, unsigned spanToLatest, unsigned extra, T* out, unsigned n) const noexcept
    {
        // A delay beyond the span would read before the channel's storage; it is held at the span.
        const auto back = std::min (spanToLatest, delay + extra);
        std::memmove (out, src + (spanToLatest - back), sizeof (T) * n);
    }

    /** True once setup has run. */
    bool isSetUp() const noexcept { return setUp; }

    /** The ring, for owners that read it directly. */
    const QNTCircularBuffer<T>* getRing() const noexcept { return ring.get(); }

    /** The delay in samples; set by the owner, at most the setup's maxDelay. */
    unsigned delay = 0;

private:
    const T* channelStart (unsigned channel) const noexcept
    {
        return ring->getChannel (channel) + ring->getReadPosition();
    }

    unsigned span() const noexcept
    {
        const auto capacity = ring->getCapacity();
        const auto read = ring->getReadPosition();
        const auto last = ring->getLastWrite();
        return last == read ? capacity : (last + capacity - read) % capacity;
    }

    std::unique_ptr<QNTCircularBuffer<T>> ring;
    QNTArray<T> scratch;
    bool setUp = false;
};
