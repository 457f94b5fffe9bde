#pragma once

#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

/** The multichannel block buffer of the DSP layer: one aligned allocation holding every channel,
    with each channel starting on the vector library's alignment, and one pointer per channel.

    A channel view points into another buffer's channels and owns nothing. Sized on the thread that
    builds the block (setSize allocates); read and written on the audio thread. T is float or double.
*/
template <typename T> class QNTAudioBuffer
{
public:
    /** A buffer of the given channel count with no storage yet; call setSize before use. */
    explicit QNTAudioBuffer (unsigned numChannels = 0) : channels (numChannels), pointers (numChannels, nullptr) {}

    /** A view of the other buffer's channels first .. end - 1; it must not outlive the other. */
    QNTAudioBuffer (QNTAudioBuffer& other, unsigned firstChannel, unsigned endChannel)
        : stride (other.stride), channels (endChannel - firstChannel),
          pointers (other.pointers.begin() + firstChannel, other.pointers.begin() + endChannel)
    {
    }

    /** A deep copy, or another view of the same channels when the source is a view. */
    QNTAudioBuffer (const QNTAudioBuffer& other) { *this = other; }

    /** Copies size and samples; a copied view keeps pointing where the source points. */
    QNTAudioBuffer& operator= (const QNTAudioBuffer& other)
    {
        if (this == &other)
            return *this;

        frames = other.frames;
        stride = other.stride;
        channels = other.channels;
        storage = other.storage;

        if (storage.empty())
            pointers = other.pointers;
        else
            rebuildPointers();

        return *this;
    }

    /** Allocates zeroed storage for the given frames per channel; previous contents are lost.
        Throws std::out_of_range when frames is 0 and the buffer has channels, std::bad_alloc when
        the allocation fails. Set-up only.
    */
    void setSize (unsigned numFrames)
    {
        const auto unit = alignmentUnit();
        frames = numFrames;
        stride = (numFrames + unit - 1) / unit * unit;
        storage = QNTArray<T> (channels * stride, true);
        rebuildPointers();
    }

    /** Copies the first numFrames frames of every channel from the source. A one-channel source
        fills every channel; otherwise the common channels are copied. numFrames must not exceed
        either buffer's frames. Audio thread; no allocation.
    */
    void copyFrom (const QNTAudioBuffer& source, unsigned numFrames) noexcept
    {
        const auto bytes = sizeof (T) * numFrames;

        if (source.channels == 1)
        {
            for (unsigned c = 0; c < channels; ++c)
                std::memmove (pointers[c], source.pointers[0], bytes);

            return;
        }

        for (unsigned c = 0; c < std::min (channels, source.channels); ++c)
            std::memmove (pointers[c], source.pointers[c], bytes);
    }

    /** Frames per channel (0 for a view). */
    unsigned getNumFrames() const noexcept { return frames; }

    /** Samples from one channel's start to the next. */
    unsigned getStride() const noexcept { return stride; }

    /** Channel count. */
    unsigned getNumChannels() const noexcept { return channels; }

    /** Start of a channel's samples. */
    T* getWritePointer (unsigned channel) noexcept { return pointers[channel]; }

    /** Start of a channel's samples, read only. */
    const T* getReadPointer (unsigned channel) const noexcept { return pointers[channel]; }

    /** The channel pointers, for routines that take an array of channels. */
    T* const* getArrayOfWritePointers() noexcept { return pointers.data(); }

    /** The channel pointers, read only. */
    const T* const* getArrayOfReadPointers() const noexcept { return pointers.data(); }

    /** Samples in one step of the vector library's alignment: lcm (alignment, sizeof (T)) / sizeof (T). */
    static unsigned alignmentUnit()
    {
        const auto bytes = static_cast<unsigned> (std::max (vQNT_alignment(), 1));
        return std::lcm (bytes, static_cast<unsigned> (sizeof (T))) / static_cast<unsigned> (sizeof (T));
    }

private:
    void rebuildPointers()
    {
        pointers.assign (channels, nullptr);

        for (unsigned c = 0; c < channels; ++c)
            pointers[c] = &storage.at (static_cast<unsigned long> (c) * stride);
    }

    unsigned frames = 0;
    unsigned stride = 0;
    unsigned channels = 0;
    std::vector<T*> pointers;
    QNTArray<T> storage;
};
