#pragma once

#include "AudioSource.h"

/** The built-in demo: 8 s of stereo at 48 kHz that gives the limiter something to do, a kick on
    every beat, a noise snare on the off-beats and a sustained chord, peaking near full scale.
    Made as it is read. Main thread only.
*/
class DemoSignal : public AudioSource
{
public:
    unsigned getSampleRate() const override { return rate; }
    unsigned getNumChannels() const override { return 2; }
    std::optional<std::uint64_t> getExpectedFrames() const override { return length; }
    size_t read (float* const* channels, size_t numFrames) override;

private:
    static constexpr unsigned rate = 48000;
    static constexpr std::uint64_t length = 8 * rate;

    std::uint64_t position = 0;
    unsigned seed = 2024u;
};
