#include "product/chain/QNTLatencySanitizer.h"

#include <algorithm>

QNTLatencySanitizer<float>::QNTLatencySanitizer (QNTAudioConfig const& config, unsigned oversamplingFactor)
    : QNTAudioBaseM (config), factor (oversamplingFactor)
{
    delay.setup (static_cast<unsigned> (std::max (config.numChannels, 0)), config.blockSize, std::max (factor, 1u) - 1);
}

unsigned QNTLatencySanitizer<float>::padFor (unsigned latency, unsigned factor) noexcept
{
    // The pad completes the latency to the next multiple; latency mod factor itself would only
    // do that for a factor of 2.
    return factor < 2 ? 0 : (factor - latency % factor) % factor;
}

void QNTLatencySanitizer<float>::setPad (unsigned samples) noexcept
{
    pad = std::min (samples, std::max (factor, 1u) - 1);
}

void QNTLatencySanitizer<float>::process (QNTAudioBuffer<float>& buffer, unsigned numFrames) noexcept
{
    numFrames = std::min (numFrames, blockSize);
    delay.write (buffer, numFrames);
    delay.read (pad, buffer, numFrames);
}

void QNTLatencySanitizer<float>::reset()
{
    delay.clear();
    QNTResettable::reset();
}
