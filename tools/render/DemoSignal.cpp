/*
 * Synthesises the demo as it is read. Position and the noise seed persist between calls, so
 * successive reads continue one signal.
 */
#include "DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

size_t DemoSignal::read (float* const* channels, size_t numFrames)
{
    constexpr double beat = 0.5;
    // Clamped to what is left of length, so the last read returns fewer frames and every later
    // read returns 0.
    const auto n = static_cast<size_t> (std::min<std::uint64_t> (numFrames, length - position));

    for (size_t i = 0; i < n; ++i, ++position)
    {
        const double t = static_cast<double> (position) / rate;
        const double inBeat = std::fmod (t, beat);
        const double inOffBeat = std::fmod (t + beat / 2.0, beat);

        // The phase's rate makes a kick whose pitch falls from 120 Hz (50 + 70) toward 50 Hz, with
        // a 30 ms time constant.
        const double kickPhase =
            2.0 * std::numbers::pi * (50.0 * inBeat + 70.0 * 0.03 * (1.0 - std::exp (-inBeat / 0.03)));
        const double kick = 0.9 * std::exp (-inBeat / 0.12) * std::sin (kickPhase);

        seed = seed * 1664525u + 1013904223u;
        // With a 32-bit unsigned, seed >> 8 spans 2^24 values, mapped here to noise in [-1, 1).
        const double noise = static_cast<double> (seed >> 8) / 16777216.0 * 2.0 - 1.0;
        const double snare = 0.5 * std::exp (-inOffBeat / 0.06) * noise;

        double chord = 0.0;

        for (const double f : {110.0, 164.81, 220.0, 277.18})
            chord += 0.07 * std::sin (2.0 * std::numbers::pi * f * t);

        channels[0][i] = static_cast<float> (kick + 0.8 * snare + chord);
        channels[1][i] = static_cast<float> (kick + 0.6 * snare + 0.9 * chord);
    }

    return n;
}
