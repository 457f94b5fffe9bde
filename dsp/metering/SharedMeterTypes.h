#pragma once

#include "dsp/host/QNTAudioBuffer.h"

#include <cstdint>
#include <memory>

/** Base of every item that travels from the DSP to the meter views; views cast it to the item
    type of their key.
*/
class MeterData
{
public:
    MeterData() = default;
    MeterData (const MeterData&) = default;
    MeterData (MeterData&&) = default;
    MeterData& operator= (const MeterData&) = default;
    MeterData& operator= (MeterData&&) = default;
    virtual ~MeterData() = default;
};

/** The meter item types. Every item is built when a view registers its key (drawing thread), so
    the audio thread only copies values into existing items.
*/
namespace SharedMeterTypes
{
/** One value per item. */
template <typename T> class DataPoint : public MeterData
{
public:
    /** The value, in the unit of its key (for example decibels of gain reduction). */
    T value{};
};

/** A fixed number of values per item. */
template <typename T> class DataArray : public MeterData
{
public:
    /** An item with room for count values (12 for the top-bar readout). */
    explicit DataArray (unsigned numValues = 12) : count (numValues), values (new T[numValues]()) {}

    /** Room in values. */
    unsigned count;

    /** The values; validCount of them were written by the last push. */
    std::unique_ptr<T[]> values;

    /** Values written by the producer into this item. */
    std::uint64_t validCount = 0;
};

/** A block of audio per item: a buffer of the registered shape and its valid frame count. */
template <typename T> class QNTAudioBufferMeter : public MeterData
{
public:
    /** An item holding a zeroed buffer of numChannels x numFrames samples. */
    QNTAudioBufferMeter (unsigned numChannels, unsigned numFrames)
        : buffer (std::make_unique<QNTAudioBuffer<T>> (numChannels))
    {
        if (numChannels > 0)
            buffer->setSize (numFrames);
    }

    /** The samples; frames of them are valid per channel. */
    std::unique_ptr<QNTAudioBuffer<T>> buffer;

    /** Valid frames per channel. */
    unsigned frames = 0;
};
} // namespace SharedMeterTypes
