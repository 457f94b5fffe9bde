#pragma once

#include "dsp/delay/QNTDelay.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "product/chain/QNTCompositeBlock.h"
#include "product/chain/QNTSeamlessSwitcher.h"

#include <functional>

/** "Sidechain Listen": replaces the output by the key signal, delayed like the audio so that it
    lines up with what the limiter does to it, and changes between output and key without a click
    (the old signal fades out over 125 ms, the new one in over 250 ms). While the output plays, the
    delay is cleared whenever it holds key from an earlier listen, so a new listen never starts with
    stale key. While the key is heard, a change of its source (main input or sidechain) fades
    across over 5 ms instead of stepping from one signal to the other.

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

    /** True when the next process reads its key: the key is listened to, fading or not. */
    bool readsKey() const noexcept { return switcher.getCurrent() == 1; }

    /** Where the key comes from from this block on: the sidechain (external) or the main input.
        With fade, a change reaches the new source over 5 ms, and process then needs the old
        source's key as well; without, it is there at once.
    */
    void followKeySource (bool external, bool fade) noexcept;

    /** Replaces the first n frames of audio by the delayed key while listening, fading as a
        change requires. key has at least the audio's channels.
    */
    void process (QNTAudioBuffer<double>& audio, const QNTAudioBuffer<double>& key, unsigned n) noexcept
    {
        process (audio, key, key, n);
    }

    /** The same, with otherKey the key from the source that key does not come from, in the same
        form and channels: what a change of source fades from.
    */
    void process (QNTAudioBuffer<double>& audio, const QNTAudioBuffer<double>& key,
                  const QNTAudioBuffer<double>& otherKey, unsigned n) noexcept;

    /** Clears the delay when it holds key from a listen since it was last cleared. */
    void clearIfUsed() noexcept;

    /** Completes a change under way and clears a used delay. */
    void reset() override;

private:
    void listen (QNTAudioBuffer<double>& buffer, unsigned n) noexcept;

    QNTSeamlessSwitcher<double> switcher;
    // 1 for the sidechain, 0 for the main input; between the two while a change fades.
    QNTEasingFloat<double> keySource;
    QNTDelay<double> delayLine;
    KeyToListen keyToListen;
    bool used = false;
};
