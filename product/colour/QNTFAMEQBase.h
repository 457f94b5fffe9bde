#pragma once

#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/host/QNTAudioConfig.h"

/** Interface of the arbitrary-magnitude equaliser: a filter built from a magnitude response in
    decibels, changed by crossfade. Coeff is the precision of design data (frequencies, gains).
    Not a resettable: its owner resets it explicitly. Set-up members (setup, setMagnitudes and
    setResponse outside a fade) may run on a set-up thread; process and reset on the audio thread.
*/
template <typename Coeff> class QNTFAMEQBase
{
public:
    virtual ~QNTFAMEQBase() = default;

    /** Builds everything for filter length L (a power of two) and the chosen phase. */
    virtual void setup (QNTAudioConfig const& config, unsigned L, bool linearPhase, double windowScale) = 0;

    /** Swaps a pending response in at once and forgets the signal history. Audio thread. */
    virtual void reset() = 0;

    /** Length of the crossfade to a new response, in milliseconds (0: immediate). */
    virtual void setFadeTime (float ms) = 0;

    /** Number of gain bins, L / 2. */
    virtual unsigned getNumBins() const = 0;

    /** out[k] = k × sample rate / L in Hz, for the getNumBins() bins. */
    virtual void getBinFrequencies (Coeff* out) const = 0;

    /** Takes one gain in dB per bin (null: all 0 dB) and designs, or defers the design until a
        running fade has ended.
    */
    virtual void setMagnitudes (Coeff const* gainsDb) = 0;

    /** Spreads breakpoint gains (dB, at ascending frequencies in Hz, clipped in place to
        [1, rate / 2]) over the bins on a logarithmic frequency axis, then setMagnitudes.
    */
    virtual void setResponse (Coeff* frequencies, Coeff const* gainsDb, unsigned count) = 0;

    /** Filters numFrames frames in place; false when nothing ran and the buffer is untouched. */
    virtual bool process (QNTAudioBuffer<float>& buffer, unsigned numFrames) noexcept = 0;

    /** The same for double samples, converted through a float buffer. */
    virtual bool process (QNTAudioBuffer<double>& buffer, unsigned numFrames) noexcept = 0;
};
