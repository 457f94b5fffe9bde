#include "product/detection/QNT0007KeyDetector.h"
#include "product/detection/ringStart.h"

#include "dsp/filters/designBiquadSections.h"
#include "product/gain/QNTSmoothedGain.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float decibelsToNeperFloat = 0.115129255f; // ln 10 / 20
constexpr double halfPi = 1.5707963267948966;
constexpr double sqrtTwo = 1.4142135623730951;
} // namespace

QNT0007KeyDetector::QNT0007KeyDetector (const QNTAudioConfig& config, unsigned lookaheadLength)
    : QNTCompositeBlock (config), numChannels (static_cast<unsigned> (config.numChannels)), lookahead (lookaheadLength),
      keyHighPass (childConfig (config), 1, true), trim (childConfig (config)),
      ring (numChannels, 2 * lookahead + config.blockSize, true),
      detector (makeBuffer (numChannels, 2 * (lookahead + config.blockSize))),
      linkMaximum (makeBuffer (2, lookahead + config.blockSize)), scratch (std::max (config.blockSize, 1u), true)
{
    QNTSmoothedGain::configure (trim, 1.0, 6.666666666666667, config.sampleRate);
    keyHighPass.addSections (butterworthHighPass, false, 20.0, 0.0, 0.7071067811865476, 2.0);
}

void QNT0007KeyDetector::setHighPass (float frequency) noexcept
{
    keyHighPass.clearSections();

    // 20 Hz is the control's "Off" position: no sections, the key passes unfiltered.
    if (frequency != 20.0f)
        keyHighPass.addSections (butterworthHighPass, false, static_cast<double> (frequency), 0.0, 0.7071067811865476,
                                 2.0);
}

void QNT0007KeyDetector::setTrim (float decibels) noexcept
{
    trim.setTarget (static_cast<double> (std::exp (decibels * decibelsToNeperFloat)), QNTSmoothedGain::rampTime);
}

void QNT0007KeyDetector::setLink (float sideGainDecibels, float amountPercent, bool sideWeightedLink) noexcept
{
    sideGain = sideGainDecibels;
    amount = amountPercent;
    sideWeighted = sideWeightedLink;
}

void QNT0007KeyDetector::highPass (QNTAudioBuffer<double>& key, unsigned n) noexcept
{
    for (unsigned c = 0; c < numChannels; ++c)
        keyHighPass[c].process (key.getWritePointer (c), n);
}

void QNT0007KeyDetector::process (QNTAudioBuffer<double>& key, unsigned n) noexcept
{
    trim.process (n);

    for (unsigned c = 0; c < numChannels; ++c)
        QNTSmoothedGain::apply (trim, key.getWritePointer (c), n);

    ring.write (key.getArrayOfReadPointers(), 0, n);
    read (tap(), n);
}

void QNT0007KeyDetector::reset()
{
    ring.clear();
    history.valid = false;
    QNTCompositeBlock::reset();
}

unsigned QNT0007KeyDetector::tap() const noexcept
{
    const float quotient = (std::log2 (attack) + 3.0f) / 6.0f;
    const double t = static_cast<double> (lookahead) * std::sin (static_cast<double> (quotient) * halfPi) / sqrtTwo;
    return static_cast<unsigned> (std::clamp (std::trunc (t), 0.0, static_cast<double> (lookahead)));
}

void QNT0007KeyDetector::read (unsigned readTap, unsigned n) noexcept
{
    const auto start = ringStart (ring) - lookahead - readTap;

    // The span's first L samples are the last L of the previous block's span when the tap and the
    // linking are as they were: those values are kept instead of computed again.
    const bool continues = history.valid && history.tap == readTap && history.sideGain == sideGain &&
                           history.amount == amount && history.sideWeighted == sideWeighted;
    const unsigned from = continues ? lookahead : 0;
    unsigned next = continues ? offset + history.lastCount : 0;

    if (next + lookahead + n > detector.getNumFrames())
    {
        for (unsigned c = 0; c < numChannels; ++c)
        {
            double* own = detector.getWritePointer (c);
            std::memmove (own, own + next, sizeof (double) * lookahead);
        }

        next = 0;
    }

    offset = next;

    for (unsigned c = 0; c < numChannels; ++c)
        vQNT_simd->vAbs (ring.getChannel (c) + start + from, span (c) + from, lookahead + n - from);

    link (from, n);
    history = {true, readTap, n, sideGain, amount, sideWeighted};
}

void QNT0007KeyDetector::link (unsigned from, unsigned n) noexcept
{
    if (numChannels == 1)
        return;

    const unsigned length = lookahead + n - from;
    double* maximum = linkMaximum.getWritePointer (0);
    std::copy (span (0) + from, span (0) + from + length, maximum);

    const auto sideLevel = static_cast<double> (std::exp (sideGain * decibelsToNeperFloat));

    for (unsigned c = 1; c < numChannels; ++c)
    {
        double* own = span (c) + from;

        if (sideWeighted)
            vQNT_simd->vsMul (own, sideLevel, own, length);

        vQNT_simd->vMax (maximum, own, maximum, length);
    }

    const double share = static_cast<double> (amount) * 0.01;

    for (unsigned c = 0; c < numChannels; ++c)
    {
        double* own = span (c) + from;

        // own + share * (maximum - own), in pieces of the scratch's length.
        for (unsigned done = 0; done < length;)
        {
            const auto count = std::min (length - done, scratch.size());
            vQNT_simd->vSub (maximum + done, own + done, scratch.data(), count);
            vQNT_simd->vsMulAdd (scratch.data(), share, own + done, own + done, count);
            done += count;
        }
    }
}
