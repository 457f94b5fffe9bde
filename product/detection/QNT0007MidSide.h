#pragma once

#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "product/chain/QNTCompositeBlock.h"
#include "vector/array/QNTArray.h"

/** "Link Mode" Mid/Side: turns a stereo pair into mid (the mean) and side (the difference, at
    half level) before the limiter and back after it, so that the two are limited apart. A change
    of mode crossfades through silence over up to 100 ms. Anything but a pair passes untouched.

    Built on the thread that builds the DSP instance (mid/side on, settled); everything else on
    the audio thread, allocating nothing.
*/
class QNT0007MidSide : public QNTCompositeBlock
{
public:
    /** Registers with the configuration's resetter; sized for its block size. Throws
        std::bad_alloc.
    */
    explicit QNT0007MidSide (const QNTAudioConfig& config);

    /** Mid/side on or off, reached through the crossfade. */
    void setMidSide (bool on) noexcept;

    /** Moves the crossfade on by n frames; encode and decode of this block then follow it. */
    void advance (unsigned n) noexcept;

    /** Left/right to mid/side, in place, over n frames. */
    void encode (QNTAudioBuffer<double>& buffer, unsigned n) noexcept;

    /** Mid/side back to left/right, in place, over n frames. */
    void decode (QNTAudioBuffer<double>& buffer, unsigned n) noexcept;

private:
    bool active (const QNTAudioBuffer<double>& buffer) const noexcept;

    bool midSide = true;
    QNTArray<double> scratch;
    QNTEasingFloat<double> fade;
    QNTEasingFloat<double> sideScale;
    QNTAudioBuffer<double> pair;
};
