#pragma once

#include "dsp/filters/QNTBiquadM.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "product/chain/QNTCompositeBlock.h"
#include "vector/array/QNTArray.h"

/** The limiter's colour stage: a saturation part that soft-clips what lies above 125 Hz and
    blends the result in, then a harmonics part that adds a tilted, shaped component on top. Both
    amounts follow "Color" and "Master Mix" through smoothers, so a change never clicks; at no
    colour the audio passes untouched.

    Mono or stereo (the configuration's channel count); a settled stereo block runs in one pass
    over its samples, everything else in block passes, both giving the same bits. Built on the
    thread that builds the DSP instance; setAmounts, process and reset on the audio thread,
    allocating nothing.
*/
class QNT0007ColourStage : public QNTCompositeBlock
{
public:
    /** Registers with the configuration's resetter and builds the filters for its channels (1 or
        2), block size and rate. Throws std::bad_alloc.
    */
    explicit QNT0007ColourStage (const QNTAudioConfig& config);

    /** New targets from "Color" (0 … 100 %) and "Master Mix" (0 … 100 %), reached over 0.25 s. */
    void setAmounts (float colour, float masterMix) noexcept;

    /** Colours the first n frames (at most the block size) of the audio's channels in place. */
    void process (QNTAudioBuffer<double>& audio, unsigned n) noexcept;

private:
    /** The stereo block in one pass; false, with nothing done, when the block needs the separate
        passes (mono, or a filter crossfading).
    */
    bool processPair (QNTAudioBuffer<double>& audio, unsigned n) noexcept;
    void filterChannels (QNTBiquadM<double>& filter, double* const* channels, unsigned n) noexcept;

    unsigned numChannels;
    QNTEasingFloat<double> blendAmount;
    QNTAudioBuffer<double> scratch;
    QNTBiquadM<double> lowsFilter;
    QNTBiquadM<double> shapedHighPass;
    QNTBiquadM<double> directLowPass;
    QNTEasingFloat<double> harmonicsAmount;
    QNTEasingFloat<double> directAmount;
    QNTBiquadM<double> tiltFilter;
    QNTBiquadM<double> harmonicHighPass;
    QNTArray<double> curve1;
    QNTArray<double> curve2;
};
