#pragma once

#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/delay/QNTCircularBuffer.h"
#include "dsp/filters/QNTFFTConvolver.h"
#include "vector/array/QNTArray.h"

#include <cstdint>
#include <memory>

/** Converts multichannel audio between two fixed sample rates with a Kaiser-windowed sinc FIR.

    Equal rates pass through; an integer ratio up zero-stuffs and convolves (directly or by FFT);
    an integer ratio down runs a decimating FIR; any other ratio runs a polyphase FIR over the
    ratio reduced by the rates' greatest common divisor. Input that cannot yet produce output waits
    in a ring, so blocks may differ in length from call to call. The filter comes from one of nine
    quality presets (0 is the one the DSP host uses).

    T is the processing type: double (float in, float out, filter state in double) or float.
    setup runs on the building thread and allocates; processSrc and reset run on one thread at a
    time (the audio thread, or whoever owns an instance not yet published) and allocate nothing.
*/
template <typename T> class QNTSRC
{
public:
    /** Pass-through, integer up and integer down. */
    enum Mode
    {
        passThrough = 0,
        up = 1,
        down = 2
    };

    QNTSRC();
    ~QNTSRC();

    QNTSRC (const QNTSRC&) = delete;
    QNTSRC& operator= (const QNTSRC&) = delete;

    /** Sets up the conversion from sourceRate to destRate (Hz, fractional parts dropped). Exactly
        one of the two frame limits is given: the largest input block, or the largest output block
        a call may ask for. phaseMode 1 designs a minimum-phase filter, anything else linear phase.
        Returns 0 on success, 1 without doing anything when both limits or neither are given.
        Throws std::runtime_error "QNTSRC: can't call setup twice", "QNTSRC: source Sr is out of
        bounds" or "QNTSRC: dest Sr is out of bounds" (a rate below 8000 Hz or not finite);
        std::bad_alloc when memory runs out.
    */
    int setup (unsigned* maxInputFrames, unsigned* maxOutputFrames, unsigned numChannels, int quality, int phaseMode,
               double sourceRate, double destRate);

    /** Converts frames input frames and writes the frames it can produce to output (which must
        hold as many frames as getOutputCapacity and, unless the converter has one channel, at
        least its channel count), their count to outFrames. Channels in: equal counts one to one,
        a one-channel input feeds every channel, else the common channels (the rest silent).
        Never throws: before setup it produces nothing, and of a block longer than the largest
        input only the first getMaxInputFrames frames are taken. Allocates nothing.
    */
    void processSrc (const QNTAudioBuffer<float>* input, unsigned frames, QNTAudioBuffer<float>* output,
                     unsigned* outFrames) noexcept;

    /** Takes frames input frames as processSrc does and keeps them as the filter's history, but
        computes no output: while nobody listens the filter costs only the copy, and the first
        processSrc after it gives exactly what it would have given had every call been processed
        (the converted signal resumes without a gap or a step). Allocates nothing.
    */
    void skipSrc (const QNTAudioBuffer<float>* input, unsigned frames) noexcept;

    /** Delay of the filter in output-rate samples: 0 when not set up, passing through or minimum
        phase; (N - 1) / 2 up, (N - 1) / 2 / ratio down, (N - 1) / 2 / M for fractional ratios.
    */
    double latency() const noexcept;

    /** Forgets every sample taken in: the state right after setup. */
    void reset() noexcept;

    /** Setup has completed. */
    bool isSetUp() const noexcept { return mSetupSuccess; }

    /** The largest input block processSrc accepts. */
    unsigned getMaxInputFrames() const noexcept { return maxInputFrames; }

    /** The caller's output limit and the frames an output buffer must hold. */
    unsigned getRequestedOutputFrames() const noexcept { return requestedOutputFrames; }
    unsigned getOutputCapacity() const noexcept { return outputCapacity; }

    /** The conversion chosen by setup. */
    Mode getMode() const noexcept { return mode; }
    bool isFractional() const noexcept { return fractional; }
    double getRatio() const noexcept { return ratio; }
    unsigned getUpFactor() const noexcept { return upFactor; }
    unsigned getDownFactor() const noexcept { return downFactor; }

    /** The filter design: stop-band attenuation (dB), cutoff (fraction of the higher rate's
        Nyquist frequency), Kaiser beta, length N, and the taps as applied (reversed, with the
        zero-stuffing gain).
    */
    double getAttenuation() const noexcept { return attenuation; }
    double getCutoff() const noexcept { return cutoff; }
    double getBeta() const noexcept { return beta; }
    unsigned getNumTaps() const noexcept { return numTaps; }
    const QNTArray<T>& getTaps() const noexcept { return taps; }

    /** Samples held back in the ring beyond the consumed input. */
    unsigned getPolyphaseLength() const noexcept { return polyphaseLength; }

private:
    void designFilter (int quality);
    void allocate (unsigned* maxInputFrames, unsigned* maxOutputFrames);
    bool appendInput (const QNTAudioBuffer<float>& input, unsigned frames) noexcept;
    void writeOutput (QNTAudioBuffer<float>& output, unsigned frames) noexcept;
    // With render false each advances the history and positions exactly as it would, but writes
    // no output.
    unsigned processUp (bool render) noexcept;
    unsigned processDown (bool render) noexcept;
    unsigned processFractional (bool render) noexcept;
    // The two-times up-sampler of a double converter with a kernel of its own for the vector
    // library's class: both branches in one pass, written as floats straight into the output.
    bool upsTwoPhaseIntoOutput() const noexcept;
    unsigned processUpInto (QNTAudioBuffer<float>& output) noexcept;
    // The two-times down-sampler of a double converter with a kernel of its own for the vector
    // library's class: both branches in one pass, the sums kept in registers between them.
    bool downsTwoPhaseInOnePass() const noexcept;
    void prime() noexcept;

    unsigned channels = 0;
    bool mSetupSuccess = false;
    std::unique_ptr<QNTCircularBuffer<T>> mSourceCirc;
    unsigned maxInputFrames = 0;
    QNTAudioBuffer<T> inputStage;
    QNTAudioBuffer<T> outputStage;
    QNTArray<T> phaseTaps;
    unsigned requestedOutputFrames = 0;
    unsigned outputCapacity = 0;
    double sourceRate = 0.0;
    double destRate = 0.0;
    Mode mode = passThrough;
    double ratio = 1.0;
    bool fractional = false;
    unsigned upFactor = 1;
    unsigned downFactor = 1;
    double attenuation = 0.0;
    double cutoff = 0.0;
    double beta = 0.0;
    unsigned numTaps = 0;
    int phaseMode = 0;
    QNTArray<T> taps;
    unsigned polyphaseLength = 0;
    std::int64_t inputPosition = 0;
    std::int64_t outputPosition = 0;
    std::unique_ptr<QNTFFTConvolver<T>> convolver;
    QNTArray<T> stuffed;
    // At a ratio of 2 with a symmetric filter of odd length, its taps of even and of odd index form
    // two shorter filters that are symmetric themselves: each output is one branch (up) or the sum
    // of both over the even and odd input samples (down), with mirrored samples added before the
    // multiply. Half the products of the plain filter and none of the zero-stuffed ones.
    bool symmetricTwoPhase = false;
    QNTArray<T> evenTaps;
    QNTArray<T> oddTaps;
    // The same, each tap four times in a row: the up-sampler's forms read a tap as a whole vector.
    QNTArray<T> evenTapsSpread;
    QNTArray<T> oddTapsSpread;
    QNTArray<T> evenRow;
    QNTArray<T> oddRow;
};

extern template class QNTSRC<float>;
extern template class QNTSRC<double>;
