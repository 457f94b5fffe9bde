#pragma once

#include "dsp/metering/MeterMessaging.h"

#include <memory>

namespace juce
{
/** What the editor needs to know about the running DSP: block sizes and rates (running and
    host), channel counts, layout codes, the reported latency and the meter transport. Without a
    DSP host every number is 0 and both layout codes are -1. A plain value.
*/
struct KVXAudioParamsForUI
{
    unsigned runningBlockSize = 0;                /**< Active DSP's block size (doubled in HQ Mode). */
    int hostBlockSize = 0;                        /**< The host's largest block. */
    double runningSampleRate = 0.0;               /**< Active DSP's rate, Hz (doubled in HQ Mode). */
    double hostSampleRate = 0.0;                  /**< The host's rate, Hz. */
    unsigned numInputChannels = 0;                /**< Main input channels. */
    int numOutputChannels = 0;                    /**< Main output channels. */
    int latency = 0;                              /**< Latency reported to the host, samples. */
    int inputLayout = -1;                         /**< Layout code of the main input. */
    int outputLayout = -1;                        /**< Layout code of the main output. */
    std::weak_ptr<MeterMessaging> meterMessaging; /**< The active DSP's meter transport. */
};

} // namespace juce
