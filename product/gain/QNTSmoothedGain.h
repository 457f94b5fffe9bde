#pragma once

#include "dsp/smoothing/QNTEasingFloat.h"
#include "vector/QNTSIMDChoice.h"

/** The limiter's use of a smoother as a gain on a signal: its setting-up, and applying or
    removing it over a block. Set-up on the thread that builds the DSP instance; apply and divide
    on the audio thread, allocating nothing.
*/
namespace QNTSmoothedGain
{
/** The limiter's ramp time in seconds for every control-driven smoother. */
constexpr double rampTime = 0.25;

/** Sets the smoother's range and its largest step, given per second at the running rate. */
template <typename Smoother>
Smoother& configure (Smoother& smoother, double range, double stepPerSecond, double sampleRate)
{
    smoother.range = range;
    smoother.maxStep = stepPerSecond / sampleRate;
    return smoother;
}

/** Multiplies a signal by a smoother: sample-wise while it ramps, else by its value unless that
    is 1.
*/
inline void apply (const QNTEasingFloat<double>& smoother, double* data, unsigned n) noexcept
{
    if (smoother.isRamping())
        vQNT_simd->vMul (smoother.getBuffer(), data, n);
    else if (smoother.getOutput() != 1.0)
        vQNT_simd->vsMul (data, smoother.getOutput(), data, n);
}

/** Divides a signal by a smoother, the same way. */
inline void divide (const QNTEasingFloat<double>& smoother, double* data, unsigned n) noexcept
{
    if (smoother.isRamping())
        vQNT_simd->vDiv (data, smoother.getBuffer(), data, n);
    else if (smoother.getOutput() != 1.0)
        vQNT_simd->vsDiv (data, smoother.getOutput(), data, n);
}
} // namespace QNTSmoothedGain
