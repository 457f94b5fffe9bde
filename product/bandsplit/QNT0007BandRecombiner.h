#pragma once

#include "dsp/host/QNTAudioBuffer.h"
#include "product/chain/QNTCompositeBlock.h"
#include "product/colour/QNTFAMEQ.h"

/** Splits the delayed audio into a tilted band (a gentle slope of -10 log10 (1 + f / 300) dB,
    in single precision) and its complement, the residual, and recombines them, each under its
    own gain curve: out = tilt x tiltGain + (delayed - tilt) x residualGain. With both gains at 1
    the audio comes back as it went in, to rounding.

    Mono or stereo (the configuration's channel count). Built on the thread that builds the DSP
    instance; process and reset on the audio thread, allocating nothing.
*/
class QNT0007BandRecombiner : public QNTCompositeBlock
{
public:
    /** Registers with the configuration's resetter and designs the band split for its rate.
        Throws std::bad_alloc.
    */
    explicit QNT0007BandRecombiner (const QNTAudioConfig& config);

    /** The FFT length of the band split: 512 up to 48 kHz, doubled for each doubling of the rate
        beyond.
    */
    unsigned getLength() const noexcept { return length; }

    /** Writes n frames (at most the block size) of every channel of out from the delayed audio
        (one pointer per channel) and the two gain curves (linear gains).
    */
    void process (const double* const* delayed, const QNTAudioBuffer<double>& tiltGain,
                  const QNTAudioBuffer<double>& residualGain, QNTAudioBuffer<double>& out, unsigned n) noexcept;

    /** Clears the band split's memory. */
    void reset() override;

private:
    unsigned numChannels;
    unsigned length;
    QNTAudioBuffer<double> tilt;
    QNTAudioBuffer<double> residual;
    QNTAudioBuffer<float> floatBand;
    QNTFAMEQ<float, double> bandSplit;
};
