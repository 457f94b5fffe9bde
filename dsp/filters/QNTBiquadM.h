#pragma once

#include "dsp/host/QNTAudioBaseM.h"
#include "dsp/filters/QNTBiquad.h"

#include <memory>
#include <vector>

/** One QNTBiquad per channel sharing one design; a reset of this block resets every channel.
    The owner processes each channel's filter itself. Same threads as QNTBiquad.
*/
template <typename T> class QNTBiquadM : public QNTAudioBaseM
{
public:
    /** One filter per channel of the configuration, registered with this block's own resetter.
        Throws std::bad_alloc.
    */
    QNTBiquadM (const QNTAudioConfig& config, unsigned maxSections, bool smooth) : QNTAudioBaseM (config)
    {
        const QNTAudioConfig channelConfig{config.blockSize, config.sampleRate, getChildrenResetter(), 1};

        for (int c = 0; c < config.numChannels; ++c)
            filters.push_back (std::make_unique<QNTBiquad<T>> (channelConfig, maxSections, smooth));
    }

    /** Empties the design of every channel. */
    void clearSections() noexcept
    {
        for (auto& filter : filters)
            filter->clearSections();
    }

    /** Appends a filter request to channel 0's design and copies that design to the other
        channels. Returns false and changes nothing when it would not fit.
    */
    bool addSections (unsigned type, bool invert, double frequency, double gainDb, double q, double order) noexcept
    {
        if (filters.empty() || !filters[0]->addSections (type, invert, frequency, gainDb, q, order))
            return false;

        for (size_t c = 1; c < filters.size(); ++c)
            filters[c]->copyDesignFrom (*filters[0]);

        return true;
    }

    /** The filter of a channel. */
    QNTBiquad<T>& operator[] (size_t channel) noexcept { return *filters[channel]; }

    /** Channels with a filter. */
    size_t size() const noexcept { return filters.size(); }

private:
    std::vector<std::unique_ptr<QNTBiquad<T>>> filters;
};
