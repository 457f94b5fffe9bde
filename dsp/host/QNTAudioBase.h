#pragma once

#include "dsp/host/QNTAudioConfig.h"
#include "dsp/host/QNTResettable.h"

/** Base of single-signal blocks: registration plus the block size and sample rate they were
    built for. Immutable after construction.
*/
class QNTAudioBase : public QNTResettable
{
public:
    /** Registers with the configuration's resetter and copies its block size and rate. */
    explicit QNTAudioBase (const QNTAudioConfig& config)
        : QNTResettable (config.resetter), blockSize (config.blockSize), sampleRate (config.sampleRate)
    {
    }

    /** Largest frames per process call. */
    unsigned getBlockSize() const noexcept { return blockSize; }

    /** Sample rate in Hz. */
    double getSampleRate() const noexcept { return sampleRate; }

protected:
    unsigned blockSize;
    double sampleRate;
};
