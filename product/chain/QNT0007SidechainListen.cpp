/*
 * Builds the listen path from two parts. A seamless switcher chooses between one alternative that
 * only clears a used delay and another that turns the key into what is heard and delays it. A
 * smoother running from 0 to 1 records where the key comes from. process first fills the audio
 * with the key, crossfading during a change of source, and then lets the switcher decide whether
 * the key is heard.
 */
#include "product/chain/QNT0007SidechainListen.h"

#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <utility>

QNT0007SidechainListen::QNT0007SidechainListen (const QNTAudioConfig& config, unsigned delay,
                                                KeyToListen keyToListenFunction)
    : QNTCompositeBlock (config), switcher (childConfig (config)), keySource (childConfig (config)),
      keyToListen (std::move (keyToListenFunction))
{
    // A few milliseconds hide the step; the gain path follows its own smoothing.
    keySource.range = 1.0;
    // At 48 kHz this is 1/240 per sample, so a full swing between main input and sidechain takes
    // 240 samples, which is 5 ms.
    keySource.maxStep = 1000.0 / (5.0 * config.sampleRate);

    switcher.setFadeOutTime (125.0);
    switcher.setFadeInTime (250.0);
    // Index 0 plays the output and index 1 the key, matching the index setListening selects.
    switcher.setAlternatives ({[this] (QNTAudioBuffer<double>&, unsigned) { clearIfUsed(); },
                               [this] (QNTAudioBuffer<double>& buffer, unsigned n) { listen (buffer, n); }});

    delayLine.setup (static_cast<unsigned> (config.numChannels), std::max (config.blockSize, 1u), delay);
    delayLine.delay = delay;
}

void QNT0007SidechainListen::setListening (bool listening) noexcept { switcher.select (listening ? 1u : 0u); }

void QNT0007SidechainListen::followKeySource (bool external, bool fade) noexcept
{
    const double target = external ? 1.0 : 0.0;

    if (!fade)
        keySource.jumpTo (target);
    else if (target != keySource.getTarget())
        keySource.setTarget (target, 1.0);
}

void QNT0007SidechainListen::process (QNTAudioBuffer<double>& audio, const QNTAudioBuffer<double>& key,
                                      const QNTAudioBuffer<double>& otherKey, unsigned n) noexcept
{
    keySource.process (n);

    if (readsKey())
    {
        if (keySource.isRamping())
        {
            const bool external = keySource.getTarget() == 1.0;
            const auto& sidechainKey = external ? key : otherKey;
            const auto& mainKey = external ? otherKey : key;
            // Takes the fewest channels of the three buffers, so no buffer is read past its own
            // channels.
            const auto channels = std::min ({audio.getNumChannels(), key.getNumChannels(), otherKey.getNumChannels()});

            for (unsigned c = 0; c < channels; ++c)
                vQNT_simd->vCrossfade (sidechainKey.getReadPointer (c), mainKey.getReadPointer (c),
                                       keySource.getBuffer(), audio.getWritePointer (c), n);
        }
        else
        {
            audio.copyFrom (key, n);
        }
    }

    switcher.process (audio, n);
}

void QNT0007SidechainListen::clearIfUsed() noexcept
{
    if (used)
    {
        delayLine.clear();
        used = false;
    }
}

void QNT0007SidechainListen::reset()
{
    QNTCompositeBlock::reset();
    keySource.jumpTo (keySource.getTarget());
    clearIfUsed();
}

void QNT0007SidechainListen::listen (QNTAudioBuffer<double>& buffer, unsigned n) noexcept
{
    used = true;

    if (keyToListen)
        keyToListen (buffer, n);

    delayLine.write (buffer, n);
    delayLine.read (0, buffer, n);
}
