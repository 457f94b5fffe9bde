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
    "Link Side Gain" in mid/side mode). While the key is heard, a second high-pass follows the
    source the key does not come from, so that a change of source continues both signals without
    a jump in either filter.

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

    /** High-passes n frames of the source the key does not come from, in place, on a filter of
        its own, so that a change of source finds a filter that has already been following the new
        source. Called before process; a source not followed in the previous block starts from
        silence.
    */
    void highPassOther (QNTAudioBuffer<double>& other, unsigned n) noexcept;

    /** The key is about to come from the other source. When that source was followed in the
        previous block, the two filters trade places, so that neither key jumps where its filter
        takes over, and true is returned; otherwise nothing changes.
    */
    bool changeSource() noexcept;

    /** Applies this block's trim to n frames in place, as process did to the key. After process. */
    void applyTrim (QNTAudioBuffer<double>& other, unsigned n) const noexcept;

    /** Trims n frames of the high-passed key in place, appends them to the ring and makes this
        block's spans.
    */
    void process (QNTAudioBuffer<double>& key, unsigned n) noexcept;

    /** The same for a key that must stay as it is: read in place while the trim changes nothing,
        trimmed in `copy` otherwise. Returns the buffer that holds the trimmed key.
    */
    const QNTAudioBuffer<double>& process (const QNTAudioBuffer<double>& key, QNTAudioBuffer<double>& copy,
                                           unsigned n) noexcept;

    /** The channel's span of the last block: L + n magnitudes, the last n the block's own. */
    const double* getSpan (unsigned channel) const noexcept { return detector.getReadPointer (channel) + offset; }

    /** Silence in the ring and the filter; the next trim applies without a ramp. */
    void reset() override;

private:
    unsigned tap() const noexcept;
    void endBlock() noexcept;
    void read (unsigned tap, unsigned n) noexcept;
    /** Makes both channels' linked spans from `from` on out of the key read at first and second. */
    void link (const double* first, const double* second, unsigned from, unsigned n) noexcept;
    double* span (unsigned channel) noexcept { return detector.getWritePointer (channel) + offset; }

    unsigned numChannels;
    unsigned lookahead;
    float attack = 1.0f;
    float sideGain = 0.0f;
    float amount = 0.0f;
    bool sideWeighted = false;

    QNTBiquadM<double> keyHighPass;
    QNTBiquadM<double> otherHighPass;
    // The key's filter and the other source's; changeSource trades them.
    QNTBiquadM<double>* inUse = &keyHighPass;
    QNTBiquadM<double>* following = &otherHighPass;
    // The other source was followed in this block, and in the one before.
    bool otherFollowed = false;
    bool otherWarm = false;
    QNTEasingFloat<double> trim;
    QNTCircularBuffer<double> ring;
    QNTAudioBuffer<double> detector;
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
