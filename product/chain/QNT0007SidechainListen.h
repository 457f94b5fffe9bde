#pragma once

#include "dsp/delay/QNTDelay.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "product/chain/QNTCompositeBlock.h"
#include "product/chain/QNTSeamlessSwitcher.h"

#include <functional>

/** "Sidechain Listen": replaces the output by the key signal, delayed like the audio so that it
    lines up with what the limiter does to it, and changes between output and key without a click
    (the old signal fades out over 125 ms, the new one in over 250 ms). While the output plays, the delay
    is cleared whenever it holds key from an earlier listen, so a new listen never starts with
    stale key.

    Built on the thread that builds the DSP instance; everything else on the audio thread,
    allocating nothing.
*/
class QNT0007SidechainListen : public QNTCompositeBlock
{
public:
    /** Turns a block of the key into what is heard, in place (n frames). */
    using KeyToListen = std::function<void (QNTAudioBuffer<double>&, unsigned)>;

    /** Registers with the configuration's resetter; the delay has the configuration's channels
        and delays by delay samples. keyToListen runs on every listened block before the delay.
        Throws std::bad_alloc.
    */
    QNT0007SidechainListen (const QNTAudioConfig& config, unsigned delay, KeyToListen keyToListen);

    /** Asks for the key (true) or the output (false); a change fades through silence. */
    void setListening (bool listening) noexcept;

    /** Replaces the first n frames of audio by the delayed key while listening, fading as a
        change requires. key has at least the audio's channels.
    */
    void process (QNTAudioBuffer<double>& audio, const QNTAudioBuffer<double>& key, unsigned n) noexcept;

    /** Clears the delay when it holds key from a listen since it was last cleared. */
    void clearIfUsed() noexcept;

    /** Completes a change under way and clears a used delay. */
    void reset() override;

private:
    void listen (QNTAudioBuffer<double>& buffer, unsigned n) noexcept;

    QNTSeamlessSwitcher<double> switcher;
    QNTDelay<double> delayLine;
    KeyToListen keyToListen;
    bool used = false;
};
