/*
 * Switches between processing functions using a gain smoother that moves in straight lines between
 * 0 and 1 and is shaped by a sine before use. select starts a fade-out. process applies the gain
 * on both sides of the current function, installs the requested function when the gain reaches 0,
 * and starts its fade-in. The change ends when the gain is back at 1. next and nextValid keep the
 * last request, so a request made during a fade-out replaces the earlier one.
 */
#include "product/chain/QNTSeamlessSwitcher.h"

#include "platform/accelerate/vForce.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double halfPi = 1.5707963267948966;
}

QNTSeamlessSwitcher<double>::QNTSeamlessSwitcher (QNTAudioConfig const& config)
    : QNTAudioBase (config), gain (QNTAudioConfig{config.blockSize, config.sampleRate, getChildrenResetter(), 1}),
      gainBuffer (config.blockSize, true)
{
    gain.lowerBound = {0.0, true};
    gain.upperBound = {1.0, true};
    gain.jumpTo (1.0);
}

void QNTSeamlessSwitcher<double>::setAlternatives (std::vector<Function> functions)
{
    alternatives = std::move (functions);
}

unsigned QNTSeamlessSwitcher<double>::requested() const noexcept
{
    // A change is only ever under way after a select, which makes next valid; without one the
    // current function simply stays.
    return nextValid ? next : current;
}

void QNTSeamlessSwitcher<double>::fadeTo (double value, double ms) noexcept
{
    gain.range = 1.0;
    // Step per sample is 1 divided by the fade length in samples: 125 ms at 48 kHz gives 1/6000, a
    // fade of 6000 samples. A time of 0 gives an infinite step, which is a jump.
    gain.maxStep = ms == 0.0 ? std::numeric_limits<double>::infinity() : 1000.0 / ms / sampleRate;
    gain.setTarget (value, 0.25);
}

void QNTSeamlessSwitcher<double>::select (unsigned index) noexcept
{
    if (nextValid && next == index)
        return;

    // Worked out before next changes. It is true only when nothing is switching and the index is
    // the one already running.
    const bool alreadyRunning = started && !switching && index == current;
    next = index;
    nextValid = true;

    // Asking for the function that already runs, before any other request, must not fade it
    // out and in again.
    if (alreadyRunning)
        return;

    if (!started)
    {
        current = index;
        gain.jumpTo (1.0);
        return;
    }

    // A fade-out under way just carries on: whatever is asked last is installed at silence.
    if (switching && gain.getTarget() == 0.0)
        return;

    switching = true;
    fadeTo (0.0, fadeOutMs);
}

void QNTSeamlessSwitcher<double>::applyGain (QNTAudioBuffer<double>& buffer, unsigned numFrames) noexcept
{
    const unsigned channels = buffer.getNumChannels();

    if (gain.isRamping())
    {
        double* g = gainBuffer.data();
        const int n = static_cast<int> (numFrames);
        // The gain g becomes sin(g·π/2). Because it is applied both before and after the function,
        // a signal passing straight through is scaled by sin²(g·π/2): g = 0.5 gives 0.707 per pass
        // and 0.5 overall.
        vQNT_simd->vsMul (gain.getBuffer(), halfPi, g, numFrames);
        vvsin (g, g, &n);

        for (unsigned c = 0; c < channels; ++c)
            vQNT_simd->vMul (g, buffer.getWritePointer (c), numFrames);
    }
    else if (gain.getCurrent() == 0.0)
    {
        for (unsigned c = 0; c < channels; ++c)
            vQNT_simd->vClr (buffer.getWritePointer (c), numFrames);
    }
}

void QNTSeamlessSwitcher<double>::process (QNTAudioBuffer<double>& buffer, unsigned numFrames) noexcept
{
    numFrames = std::min (numFrames, blockSize);
    takingOver = false;
    started = true;

    gain.process (numFrames);
    applyGain (buffer, numFrames);

    if (current < alternatives.size() && alternatives[current])
        alternatives[current](buffer, numFrames);

    applyGain (buffer, numFrames);

    const bool rampFinished = !gain.isRamping() || gain.getRampPosition() >= gain.getRampLength();

    if (!switching || !rampFinished)
        return;

    // At 0 the function is swapped while nothing is heard; at 1 the fade-in is over.
    if (gain.getCurrent() == 0.0)
    {
        current = requested();
        takingOver = true;
        fadeTo (1.0, fadeInMs);
    }
    else if (gain.getCurrent() == 1.0)
    {
        switching = false;
    }
}

void QNTSeamlessSwitcher<double>::reset()
{
    if (switching)
    {
        current = requested();
        takingOver = true;
        gain.jumpTo (1.0);
        switching = false;
    }

    started = false;
    QNTResettable::reset();
}
