#include "product/chain/QNT0007SidechainListen.h"

#include <algorithm>
#include <utility>

QNT0007SidechainListen::QNT0007SidechainListen (const QNTAudioConfig& config, unsigned delay,
                                                KeyToListen keyToListenFunction)
    : QNTCompositeBlock (config), switcher (childConfig (config)), keyToListen (std::move (keyToListenFunction))
{
    switcher.setFadeOutTime (125.0);
    switcher.setFadeInTime (250.0);
    switcher.setAlternatives ({[this] (QNTAudioBuffer<double>&, unsigned) { clearIfUsed(); },
                               [this] (QNTAudioBuffer<double>& buffer, unsigned n) { listen (buffer, n); }});

    delayLine.setup (static_cast<unsigned> (config.numChannels), std::max (config.blockSize, 1u), delay);
    delayLine.delay = delay;
}

void QNT0007SidechainListen::setListening (bool listening) noexcept { switcher.select (listening ? 1u : 0u); }

void QNT0007SidechainListen::process (QNTAudioBuffer<double>& audio, const QNTAudioBuffer<double>& key,
                                      unsigned n) noexcept
{
    if (switcher.getCurrent() == 1)
        audio.copyFrom (key, n);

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
