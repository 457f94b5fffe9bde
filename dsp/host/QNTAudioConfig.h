#pragma once

#include "dsp/host/QNTResetter.h"

#include <memory>

/** What every DSP block is built from: the largest block it will process, its sample rate, the
    resetter it registers with and its channel count. Passed by const reference to constructors.
*/
struct QNTAudioConfig
{
    /** Largest number of frames the owner passes in one process call. */
    unsigned blockSize = 0;

    /** Sample rate in Hz at which the block runs. */
    double sampleRate = 0.0;

    /** Registry the block joins; null leaves the block unregistered. */
    std::shared_ptr<QNTResetter> resetter;

    /** Channels of multichannel blocks. */
    int numChannels = 0;
};
