#pragma once

#include "dsp/delay/QNTCircularBuffer.h"
#include "dsp/filters/QNTBiquadM.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "product/chain/QNTCompositeBlock.h"
#include "vector/array/QNTArray.h"

/** The limiter's detector: the key's high-pass ("Sidechain HPF") and trim ("Sidechain Trim"),
    the key's lookahead ring, and from it one detector span per channel: the magnitudes of the
    lookahead L plus the block, read at a tap that "Attack Time Constant" moves back into the
    lookahead, and linked across a stereo pair ("Link Amount", with the second channel weighted by
    "Link Side Gain" in mid/side mode).

    Mono or stereo (the configuration's channel count). Built on the thread that builds the DSP
    instance; every other member on the audio thread, allocating nothing.
*/
class QNT0007KeyDetector : public QNTCompositeBlock
{
public:
    /** Registers with the configuration's resetter and sizes everything for its channels, block
        size and the lookahead; the high-pass starts at 20 Hz. Throws std::bad_alloc.
    */
    QNT0007KeyDetector (const QNTAudioConfig& config, unsigned lookahead);

    /** "Sidechain HPF" in Hz; 20 Hz (its "Off") lets the key through unfiltered. */
    void setHighPass (float frequency) noexcept;

    /** "Sidechain Trim" in dB, reached over 0.25 s. */
    void setTrim (float decibels) noexcept;

    /** "Attack Time Constant": where in the lookahead the detector reads. */
    void setAttack (float attackTimeConstant) noexcept { attack = attackTimeConstant; }

    /** The linking: "Link Side Gain" in dB, "Link Amount" in %, and whether "Link Mode" is
        mid/side (the second channel is then weighted by the side gain).
    */
    void setLink (float sideGainDecibels, float amountPercent, bool sideWeighted) noexcept;

    /** High-passes n frames of every channel of the key in place. */
    void highPass (QNTAudioBuffer<double>& key, unsigned n) noexcept;

    /** Trims n frames of the high-passed key in place, appends them to the ring and makes this
        block's spans.
    */
    void process (QNTAudioBuffer<double>& key, unsigned n) noexcept;

    /** The channel's span of the last block: L + n magnitudes, the last n the block's own. */
    const double* getSpan (unsigned channel) const noexcept { return detector.getReadPointer (channel) + offset; }

    /** Silence in the ring and the filter; the next trim applies without a ramp. */
    void reset() override;

private:
    unsigned tap() const noexcept;
    void read (unsigned tap, unsigned n) noexcept;
    void link (unsigned from, unsigned n) noexcept;
    double* span (unsigned channel) noexcept { return detector.getWritePointer (channel) + offset; }

    unsigned numChannels;
    unsigned lookahead;
    float attack = 1.0f;
    float sideGain = 0.0f;
    float amount = 0.0f;
    bool sideWeighted = false;

    QNTBiquadM<double> keyHighPass;
    QNTEasingFloat<double> trim;
    QNTCircularBuffer<double> ring;
    QNTAudioBuffer<double> detector;
    QNTAudioBuffer<double> linkMaximum;
    QNTArray<double> scratch;

    // What the last block's span was computed with.
    struct History
    {
        bool valid = false;
        unsigned tap = 0;
        unsigned lastCount = 0;
        float sideGain = 0.0f;
        float amount = 0.0f;
        bool sideWeighted = false;
    };

    History history;
    // Where this block's span starts in the detector rows: spans slide along rows twice the
    // longest span and go back to the start only when the next one would run off the end.
    unsigned offset = 0;
};
