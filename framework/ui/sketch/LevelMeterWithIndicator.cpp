/*
 * Passes each meter block to its bar, then hands the marker a level and the block's length in
 * seconds at the indicator's running rate (zero while no rate is set); the dual form hands it
 * input minus output, plus the output gain.
 */
#include "framework/ui/sketch/LevelMeterWithIndicator.h"

namespace juce
{
namespace
{
float secondsOf (unsigned frames, const QNTLevelIndicator& indicator)
{
    const double rate = indicator.config.runningSampleRate;
    return rate > 0.0 ? static_cast<float> (frames / rate) : 0.0f;
}
} // namespace

void LevelMeterWithIndicator::handleMeterData (const MeterData& item)
{
    const unsigned frames = meter->handleMeterDataDouble (item);
    indicator->update (meter->targetLevel, secondsOf (frames, *indicator));
}

void DualLevelMeterWithIndicator::handleMeterData (const MeterData& item)
{
    const unsigned frames = outputMeter->handleMeterDataDouble (item);
    indicator->update (inputMeter->shownLevel - outputMeter->shownLevel + outputGain, secondsOf (frames, *indicator));
}
} // namespace juce
