#pragma once

#include "framework/ui/sketch/QNTLevelIndicator.h"
#include "framework/ui/sketch/QNTLevelMeter.h"

namespace juce
{
/** A level bar and the marker of its recent maximum, fed by one stream of double audio blocks
    (the detector signal). Drawing thread only.
*/
struct LevelMeterWithIndicator
{
    std::shared_ptr<QNTLevelMeter> meter;
    std::shared_ptr<QNTLevelIndicator> indicator;

    /** Measures the block with the bar and hands its level and duration to the marker. */
    void handleMeterData (const MeterData& item);
};

/** Input and output bars with a marker of the level drop between them, the output gain taken
    out: the gain reduction. Drawing thread only.
*/
struct DualLevelMeterWithIndicator
{
    std::shared_ptr<QNTLevelMeter> inputMeter;
    std::shared_ptr<QNTLevelMeter> outputMeter;
    std::shared_ptr<QNTLevelIndicator> indicator;

    /** The shown real value of the output gain, dB; set every frame. */
    float outputGain = 0.0f;

    /** Measures an output block and hands the level drop to the marker. */
    void handleMeterData (const MeterData& item);
};
} // namespace juce
