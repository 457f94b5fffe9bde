#pragma once

#include "dsp/host/QNTAudioBase.h"

/** Base of multichannel blocks: adds the channel count of the configuration. */
class QNTAudioBaseM : public QNTAudioBase
{
public:
    /** Registers with the configuration's resetter and copies block size, rate and channels. */
    explicit QNTAudioBaseM (const QNTAudioConfig& config) : QNTAudioBase (config), numChannels (config.numChannels) {}

    /** Channels this block was built for. */
    int getNumChannels() const noexcept { return numChannels; }

protected:
    int numChannels;
};
