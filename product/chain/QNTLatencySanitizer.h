#pragma once

#include "dsp/host/QNTAudioBaseM.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/delay/QNTDelay.h"

template <typename T> class QNTLatencySanitizer;

/** Delays a DSP's oversampled output by less than one oversampling period, so that the DSP's
    latency plus the pad is a whole number of base-rate samples. Built with the DSP (allocates
    there); setPad before the first block; process and reset on the audio thread.
*/
template <> class QNTLatencySanitizer<float> : public QNTAudioBaseM
{
public:
    /** A zero pad for the configuration's channels and block size, room for up to factor − 1
        samples of delay. Throws std::bad_alloc.
    */
    QNTLatencySanitizer (QNTAudioConfig const& config, unsigned factor);

    /** The pad that rounds a latency (in oversampled samples) up to the next multiple of the
        factor: (factor − latency mod factor) mod factor, 0 for a factor of 0 or 1.
    */
    static unsigned padFor (unsigned latency, unsigned factor) noexcept;

    /** Sets the pad from the padded DSP's latency; the owner then reports latency + getPad(). */
    void setPadForLatency (unsigned latency) noexcept { pad = padFor (latency, factor); }

    /** Sets the pad directly, in samples (limited to factor − 1). */
    void setPad (unsigned samples) noexcept;

    /** The delay applied, in oversampled samples. */
    unsigned getPad() const noexcept { return pad; }

    /** The oversampling factor it was built for. */
    unsigned getFactor() const noexcept { return factor; }

    /** Delays the first numFrames (at most the block size) frames of every channel by the pad. */
    void process (QNTAudioBuffer<float>& buffer, unsigned numFrames) noexcept;

    /** Silences the delay line, then resets the children. */
    void reset() override;

private:
    unsigned factor;
    unsigned pad = 0;
    QNTDelay<float> delay;
};
