/*
 * Trims the high-passed key and appends it to a lookahead ring. Each block it reads a span of L +
 * n frames at a tap set by the attack, and turns the span into magnitudes (mono) or linked
 * magnitudes (stereo) in rows of the detector buffer. Two identical high-pass filters swap roles
 * through inUse and following. The spare filter can take over the key only if highPassOther ran in
 * the previous block, because endBlock shifts otherFollowed into otherWarm. When the tap and the
 * link settings are unchanged, read keeps the previous span's last L magnitudes.
 */
#include "product/detection/QNT0007KeyDetector.h"
#include "product/detection/QNT0007KeyLink.h"

#include "dsp/filters/designBiquadSections.h"
#include "product/gain/QNTExp.h"
#include "product/gain/QNTSmoothedGain.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// Multiplying decibels by this and taking exp gives linear gain: 6 dB gives exp (0.691) ≈ 1.995,
// and −6 dB gives about 0.501.
constexpr float decibelsToNeperFloat = 0.115129255f; // ln 10 / 20
constexpr double halfPi = 1.5707963267948966;
constexpr double sqrtTwo = 1.4142135623730951;

void addHighPass (QNTBiquadM<double>& filter, double frequency) noexcept
{
    // A Butterworth high-pass with Q = 1/√2 at the given corner. Both filters get the same design,
    // so either one can carry the key.
    filter.addSections (butterworthHighPass, false, frequency, 0.0, 0.7071067811865476, 2.0);
}
} // namespace

QNT0007KeyDetector::QNT0007KeyDetector (const QNTAudioConfig& config, unsigned lookaheadLength)
    : QNTCompositeBlock (config), numChannels (static_cast<unsigned> (config.numChannels)), lookahead (lookaheadLength),
      keyHighPass (childConfig (config), 1, true), otherHighPass (childConfig (config), 1, true),
      trim (childConfig (config)), ring (numChannels, 2 * lookahead + config.blockSize, true),
      detector (makeBuffer (numChannels, 2 * (lookahead + config.blockSize))),
      scratch (2 * std::max (config.blockSize, 1u), true)
{
    QNTSmoothedGain::configure (trim, 1.0, 6.666666666666667, config.sampleRate);
    for (auto* filter : {&keyHighPass, &otherHighPass})
        addHighPass (*filter, 20.0);
}

void QNT0007KeyDetector::setHighPass (float frequency) noexcept
{
    for (auto* filter : {&keyHighPass, &otherHighPass})
    {
        filter->clearSections();

        // 20 Hz is the control's "Off" position: no sections, the key passes unfiltered.
        if (frequency != 20.0f)
            addHighPass (*filter, static_cast<double> (frequency));
    }
}

void QNT0007KeyDetector::setTrim (float decibels) noexcept
{
    // The dB value becomes a linear gain. process then moves the trim towards it over the ramp
    // time.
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
        (*inUse)[c].process (key.getWritePointer (c), n);
}

void QNT0007KeyDetector::highPassOther (QNTAudioBuffer<double>& other, unsigned n) noexcept
{
    // A filter left standing holds an older signal: picking that up would jump.
    if (!otherWarm)
        following->reset();

    for (unsigned c = 0; c < numChannels; ++c)
        (*following)[c].process (other.getWritePointer (c), n);

    // endBlock turns this mark into otherWarm. highPassOther must therefore run every block, or
    // the spare filter is reset before its next use.
    otherFollowed = true;
}

bool QNT0007KeyDetector::changeSource() noexcept
{
    if (!otherWarm)
        return false;

    // The spare filter, already running on the new source, now filters the key. The former key
    // filter goes on following the source the key has left.
    std::swap (inUse, following);
    return true;
}

void QNT0007KeyDetector::applyTrim (QNTAudioBuffer<double>& other, unsigned n) const noexcept
{
    for (unsigned c = 0; c < numChannels; ++c)
        QNTSmoothedGain::apply (trim, other.getWritePointer (c), n);
}

void QNT0007KeyDetector::process (QNTAudioBuffer<double>& key, unsigned n) noexcept
{
    // The ramp advances once per block. Every channel, and applyTrim after this call, reads the
    // same gains from that state.
    trim.process (n);

    for (unsigned c = 0; c < numChannels; ++c)
        QNTSmoothedGain::apply (trim, key.getWritePointer (c), n);

    ring.write (key.getArrayOfReadPointers(), 0, n);
    read (tap(), n);
    endBlock();
}

const QNTAudioBuffer<double>& QNT0007KeyDetector::process (const QNTAudioBuffer<double>& key,
                                                           QNTAudioBuffer<double>& copy, unsigned n) noexcept
{
    trim.process (n);
    const QNTAudioBuffer<double>* trimmed = &key;

    // A settled trim at unity changes nothing, so the caller's key is read in place and no copy is
    // made.
    if (trim.isRamping() || trim.getOutput() != 1.0)
    {
        copy.copyFrom (key, n);

        for (unsigned c = 0; c < numChannels; ++c)
            QNTSmoothedGain::apply (trim, copy.getWritePointer (c), n);

        trimmed = &copy;
    }

    ring.write (trimmed->getArrayOfReadPointers(), 0, n);
    read (tap(), n);
    endBlock();
    return *trimmed;
}

void QNT0007KeyDetector::reset()
{
    ring.clear();
    history.valid = false;
    inUse = &keyHighPass;
    following = &otherHighPass;
    otherFollowed = otherWarm = false;
    QNTCompositeBlock::reset();
}

void QNT0007KeyDetector::endBlock() noexcept
{
    otherWarm = otherFollowed;
    otherFollowed = false;
}

unsigned QNT0007KeyDetector::tap() const noexcept
{
    // attack 1 gives quotient 0.5, sin (π/4)/√2 = 0.5 and, with L = 64, tap 32. Attack 8 gives
    // quotient 1 and tap trunc (64/√2) = 45. Attack 1/8 gives tap 0.
    const float quotient = (std::log2 (attack) + 3.0f) / 6.0f;
    const double t = static_cast<double> (lookahead) * std::sin (static_cast<double> (quotient) * halfPi) / sqrtTwo;
    return static_cast<unsigned> (std::clamp (std::trunc (t), 0.0, static_cast<double> (lookahead)));
}

void QNT0007KeyDetector::read (unsigned readTap, unsigned n) noexcept
{
    // A larger tap starts the span further back behind the ring's newest frames.
    const auto start = ring.getLastWriteInSpan() - lookahead - readTap;

    // The span's first L samples are the last L of the previous block's span when the tap and the
    // linking are as they were: those values are kept instead of computed again.
    const bool continues = history.valid && history.tap == readTap && history.sideGain == sideGain &&
                           history.amount == amount && history.sideWeighted == sideWeighted;
    // With L = 64 and a previous block of 128 frames at offset 0, next is 128. Frames 128 … 191
    // are the old span's last 64, so only the n new magnitudes are computed.
    const unsigned from = continues ? lookahead : 0;
    unsigned next = continues ? offset + history.lastCount : 0;

    // Near the row's end, the kept L magnitudes move to its front; memmove allows the overlap.
    // When the span does not continue, next is 0 and the move lands on itself.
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

    // A stereo pair gets its magnitudes from the link's own pass.
    if (numChannels == 1)
        vQNT_simd->vAbs (ring.getChannel (0) + start + from, span (0) + from, lookahead + n - from);
    else
        link (ring.getChannel (0) + start + from, ring.getChannel (1) + start + from, from, n);

    // The next block compares against these values to decide whether it may reuse this span's
    // tail.
    history = {true, readTap, n, sideGain, amount, sideWeighted};
}

void QNT0007KeyDetector::link (const double* first, const double* second, unsigned from, unsigned n) noexcept
{
    const unsigned length = lookahead + n - from;
    // The side weight applies only when sideWeighted is set. A 50 % amount gives share 0.5.
    const auto sideLevel = static_cast<double> (std::exp (sideGain * decibelsToNeperFloat));
    const double share = static_cast<double> (amount) * 0.01;
    double* own[2] = {span (0) + from, span (1) + from};

    // Where the vector library fuses its multiply-adds, the whole link is one pass.
    if (QNTExp::hasAVX2())
    {
        // Each element is moved towards the maximum with one fused rounding. Returning here skips
        // the piecewise passes below.
        QNT0007KeyLink::linkAVX2 (first, second, sideWeighted, sideLevel, share, own[0], own[1], length);
        return;
    }

    // own + share * (maximum - own), in pieces of half the scratch's length: one pass makes the
    // magnitudes and their distances below the maximum, then each channel moves by its share.
    const unsigned piece = scratch.size() / 2;
    double* below[2] = {scratch.data(), scratch.data() + piece};

    for (unsigned done = 0; done < length;)
    {
        const auto count = std::min (length - done, piece);
        QNT0007KeyLink::magnitudes (first + done, second + done, sideWeighted, sideLevel, own[0] + done, own[1] + done,
                                    below[0], below[1], count);

        // Example: own 0.2, maximum 0.6, below 0.4, share 0.5 gives 0.2 + 0.4 × 0.5 = 0.4. The
        // louder channel's below is 0, so it stays where it is.
        for (unsigned c = 0; c < 2; ++c)
            vQNT_simd->vsMulAdd (below[c], share, own[c] + done, own[c] + done, count);

        done += count;
    }
}
