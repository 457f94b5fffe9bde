#pragma once

#include "dsp/host/QNTAudioBase.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"

#include <functional>
#include <vector>

template <typename T> class QNTSeamlessSwitcher;

/** Runs one of several alternative processing functions on each block and changes between them
    without a click: the signal fades out with a sine-shaped gain applied before and after the
    running function, the new function is installed in the block in which the gain reaches
    silence, and it fades in from the next block on. Set up on the thread that builds the DSP;
    select, process and reset on the audio thread.
*/
template <> class QNTSeamlessSwitcher<double> : public QNTAudioBase
{
public:
    /** A processing alternative: filters the block's first frames in place. */
    using Function = std::function<void (QNTAudioBuffer<double>&, unsigned)>;

    /** Registers with the configuration's resetter; fade-out 125 ms, fade-in 250 ms, no
        alternatives, function 0 current at full gain. Throws std::bad_alloc.
    */
    explicit QNTSeamlessSwitcher (QNTAudioConfig const& config);

    /** The functions by index (an empty function runs nothing). Set-up only. */
    void setAlternatives (std::vector<Function> functions);

    /** Fade-out time in ms (0: immediate). Applies from the next select. */
    void setFadeOutTime (double ms) noexcept { fadeOutMs = ms; }

    /** Fade-in time in ms (0: immediate). Applies from the next installation. */
    void setFadeInTime (double ms) noexcept { fadeInMs = ms; }

    /** Asks for the function of this index. Before the first block it is installed at once;
        later the running function fades out first. Repeating the last request does nothing.
    */
    void select (unsigned index) noexcept;

    /** Runs the current function on numFrames (at most the block size) frames, fading as a
        change requires. Audio thread; never throws.
    */
    void process (QNTAudioBuffer<double>& buffer, unsigned numFrames) noexcept;

    /** Completes a change under way at once (the requested function at full gain), then
        returns to the not-started state: the next select is immediate again.
    */
    void reset() override;

    /** Index of the function that runs. */
    unsigned getCurrent() const noexcept { return current; }

    /** True from a change's fade-out until its fade-in has ended. */
    bool isSwitching() const noexcept { return switching; }

    /** True after the block in which a new function was installed, until the next process. */
    bool isTakingOver() const noexcept { return takingOver; }

    /** The fade position (0 silent … 1 full) at the end of the last block. */
    double getGain() const noexcept { return gain.getCurrent(); }

private:
    void applyGain (QNTAudioBuffer<double>& buffer, unsigned numFrames) noexcept;
    void fadeTo (double value, double ms) noexcept;
    unsigned requested() const noexcept;

    double fadeOutMs = 125.0;
    double fadeInMs = 250.0;
    bool started = false;
    bool switching = false;
    bool takingOver = false;
    QNTEasingFloat<double> gain;
    QNTArray<double> gainBuffer;
    std::vector<Function> alternatives;
    unsigned current = 0;
    unsigned next = 0;
    bool nextValid = false;
};
