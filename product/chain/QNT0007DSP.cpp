#include "product/chain/QNT0007DSP.h"
#include "product/chain/QNT0007DSPGlue.h"

#include "dsp/filters/designBiquadSections.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/gain/QNTExp.h"
#include "product/gain/QNTGainRecursion.h"
#include "product/gain/QNTSmoothedGain.h"
#include "product/parameters/QNTParameterConversions.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <stdexcept>

namespace
{
using P = QNT0007Parameters;
using M = QNT0007Meters;

constexpr double rampTime = 0.25;
constexpr double decibelsToNeper = 0.11512925464970228; // ln 10 / 20
constexpr float decibelsToNeperFloat = 0.115129255f;
constexpr double nepersToDecibels = 8.685889638065037; // 20 / ln 10
constexpr double halfPi = 1.5707963267948966;
constexpr double sqrtTwo = 1.4142135623730951;
constexpr double ceilingDb = -0.1;
constexpr float autoGainOff = -20.0f;
constexpr unsigned numTopBarValues = 12;

unsigned mainChannels (const QNTAbstractDSP::HostConfig& config)
{
    const auto ok = [] (int channels) { return channels == 1 || channels == 2; };

    if (!ok (config.numInputChannels) || !ok (config.numOutputChannels))
        throw std::runtime_error ("QNT0007DSP: the main buses must be mono or stereo");

    return static_cast<unsigned> (config.numInputChannels);
}

QNTAudioBuffer<double> makeBuffer (unsigned channels, unsigned frames)
{
    QNTAudioBuffer<double> buffer (channels);
    buffer.setSize (std::max (frames, 1u));
    return buffer;
}

} // namespace

unsigned QNT0007DSP::lookaheadFor (double runningRate, unsigned os) noexcept
{
    const double x = runningRate * 512.0 / 44100.0;

    if (os < 2)
        return static_cast<unsigned> (std::round (x));

    // Oversampled, the lookahead is a whole number of host samples.
    const double factor = static_cast<double> (os);
    return static_cast<unsigned> (std::ceil (x / factor) * factor);
}

QNT0007DSP::QNT0007DSP (const HostConfig& hostConfig, unsigned os)
    : QNTAbstractDSP (hostConfig, os, QNT0007ParameterSpecs::rows.data(), QNT0007ParameterSpecs::count, 1, M::count,
                      quantiseParameterValue, normaliseParameter),
      numChannels (mainChannels (hostConfig)), lookahead (lookaheadFor (sampleRate, os)),
      work (makeBuffer (numChannels, blockSize)), key (makeBuffer (numChannels, blockSize)),

      linkActive (numChannels != 1), inputGain (audioConfig), colour (inputConfig),
      sidechainMeter (makeBuffer (numChannels, blockSize)),
      detector (makeBuffer (numChannels, 2 * (lookahead + blockSize))),
      linkMaximum (makeBuffer (2, lookahead + blockSize)), keyRing (numChannels, 2 * lookahead + blockSize, true),
      audioRing (numChannels, 2 * lookahead + blockSize, true), gains (inputConfig, lookahead), bands (inputConfig),

      linkScratch (std::max (blockSize, 1u), true), midSideFade (audioConfig), sideScale (audioConfig),
      linkWork (makeBuffer (2, blockSize)), keyHighPass (inputConfig, 1, true), keyTrim (audioConfig),
      listen (inputConfig, lookahead,
              [this] (QNTAudioBuffer<double>& buffer, unsigned n) { renderSidechainListen (buffer, n); }),
      outputGain (audioConfig), loudness (numChannels, sampleRate, std::max (blockSize, 1u))
{
    QNTSmoothedGain::configure (inputGain, 12.0, 80.0, sampleRate)
        .addTransform (QNTEasingFloat<double>::decibelsToGain);
    QNTSmoothedGain::configure (midSideFade, 1.0, 10.0, sampleRate);
    QNTSmoothedGain::configure (sideScale, 1.0, 6.666666666666667, sampleRate).jumpTo (0.5);
    QNTSmoothedGain::configure (keyTrim, 1.0, 6.666666666666667, sampleRate);
    QNTSmoothedGain::configure (outputGain, 12.0, 80.0, sampleRate)
        .addTransform (QNTEasingFloat<double>::decibelsToGain);

    // The first block sees "Link Mode" as changed and sets both from it.
    midSide = true;
    midSideFade.jumpTo (1.0);

    keyHighPass.addSections (butterworthHighPass, false, 20.0, 0.0, 0.7071067811865476, 2.0);

    setOwnLatency (static_cast<int> (lookahead));
}

QNT0007DSP::~QNT0007DSP() = default;

void QNT0007DSP::reset()
{
    audioRing.clear();
    keyRing.clear();
    detectorHistory.valid = false;

    QNTAbstractDSP::reset();
}

bool QNT0007DSP::readsSidechain() const noexcept { return value (P::sidechainSource) == 1.0f; }

void QNT0007DSP::resetMeters()
{
    heldMaximumGainReduction = 0.0f;
    loudness.reset();
}

void QNT0007DSP::onReset() { listen.clearIfUsed(); }

void QNT0007DSP::renderSidechainListen (QNTAudioBuffer<double>& buffer, unsigned n) noexcept
{
    for (unsigned c = 0; c < buffer.getNumChannels(); ++c)
        QNTSmoothedGain::divide (inputGain, buffer.getWritePointer (c), n);

    decodeMidSide (buffer, n);
}

unsigned QNT0007DSP::ringStart (const QNTCircularBuffer<double>& ring) noexcept
{
    // The block just written starts at the last write; seen from the read position it lies
    // in the ring's upper copy when it wrapped.
    const auto last = ring.getLastWrite();
    return last <= ring.getReadPosition() ? last + ring.getCapacity() : last;
}

unsigned QNT0007DSP::detectorTap() const noexcept
{
    const float quotient = (std::log2 (value (P::attackTimeConstant)) + 3.0f) / 6.0f;
    const double tap = static_cast<double> (lookahead) * std::sin (static_cast<double> (quotient) * halfPi) / sqrtTwo;
    return static_cast<unsigned> (std::clamp (std::trunc (tap), 0.0, static_cast<double> (lookahead)));
}

void QNT0007DSP::encodeMidSide (QNTAudioBuffer<double>& buffer, unsigned n) noexcept
{
    if (buffer.getNumChannels() != 2 || (!midSideFade.isRamping() && !midSide))
        return;

    double* left = buffer.getWritePointer (0);
    double* right = buffer.getWritePointer (1);
    double* mid = linkWork.getWritePointer (0);
    double* side = linkWork.getWritePointer (1);

    vQNT_simd->vAdd (left, right, mid, n);
    vQNT_simd->vsMul (mid, 0.5, mid, n);
    vQNT_simd->vSub (left, right, side, n);
    vQNT_simd->vsMul (side, sideScale.getOutput(), side, n);

    midSideFade.crossfade (linkScratch.data(), mid, left, left, n);
    midSideFade.crossfade (linkScratch.data(), side, right, right, n);
}

void QNT0007DSP::decodeMidSide (QNTAudioBuffer<double>& buffer, unsigned n) noexcept
{
    if (buffer.getNumChannels() != 2 || (!midSideFade.isRamping() && !midSide))
        return;

    double* first = buffer.getWritePointer (0);
    double* second = buffer.getWritePointer (1);
    double* sum = linkWork.getWritePointer (0);
    double* difference = linkWork.getWritePointer (1);

    vQNT_simd->vAdd (first, second, sum, n);
    vQNT_simd->vSub (first, second, difference, n);

    midSideFade.crossfade (linkScratch.data(), sum, first, first, n);
    midSideFade.crossfade (linkScratch.data(), difference, second, second, n);
}

void QNT0007DSP::designKeyFilter() noexcept
{
    keyHighPass.clearSections();

    // 20 Hz is the control's "Off" position: no sections, the key passes unfiltered.
    if (value (P::sidechainHPF) != 20.0f)
        keyHighPass.addSections (butterworthHighPass, false, static_cast<double> (value (P::sidechainHPF)), 0.0,
                                 0.7071067811865476, 2.0);
}

void QNT0007DSP::readDetector (unsigned tap, unsigned n) noexcept
{
    const auto start = ringStart (keyRing) - lookahead - tap;
    const float sideGain = value (P::linkSideGain);
    const float amount = value (P::linkAmount);
    const bool sideWeighted = value (P::linkMode) == 1.0f;

    // The span's first L samples are the last L of the previous block's span when the tap and the
    // linking are as they were: those values are kept instead of computed again.
    const bool continues = detectorHistory.valid && detectorHistory.tap == tap &&
                           detectorHistory.sideGain == sideGain && detectorHistory.amount == amount &&
                           detectorHistory.sideWeighted == sideWeighted;
    const unsigned from = continues ? lookahead : 0;
    unsigned offset = continues ? detectorOffset + detectorHistory.lastCount : 0;

    if (offset + lookahead + n > detector.getNumFrames())
    {
        for (unsigned c = 0; c < numChannels; ++c)
        {
            double* own = detector.getWritePointer (c);
            std::memmove (own, own + offset, sizeof (double) * lookahead);
        }

        offset = 0;
    }

    detectorOffset = offset;

    for (unsigned c = 0; c < numChannels; ++c)
        vQNT_simd->vAbs (keyRing.getChannel (c) + start + from, detectorSpan (c) + from, lookahead + n - from);

    linkDetectors (from, n);
    detectorHistory = {true, tap, n, sideGain, amount, sideWeighted};
    detectorContinues = continues;
}

void QNT0007DSP::linkDetectors (unsigned from, unsigned n) noexcept
{
    linkActive = numChannels != 1;

    if (!linkActive)
        return;

    const unsigned span = lookahead + n - from;
    double* maximum = linkMaximum.getWritePointer (0);
    std::copy (detectorSpan (0) + from, detectorSpan (0) + from + span, maximum);

    const bool sideWeighted = value (P::linkMode) == 1.0f;
    const auto sideLevel = static_cast<double> (std::exp (value (P::linkSideGain) * decibelsToNeperFloat));

    for (unsigned c = 1; c < numChannels; ++c)
    {
        double* own = detectorSpan (c) + from;

        if (sideWeighted)
            vQNT_simd->vsMul (own, sideLevel, own, span);

        vQNT_simd->vMax (maximum, own, maximum, span);
    }

    const double amount = static_cast<double> (value (P::linkAmount)) * 0.01;

    for (unsigned c = 0; c < numChannels; ++c)
    {
        double* own = detectorSpan (c) + from;
        double* scratch = linkScratch.data();

        // own + amount * (maximum - own), in pieces of the scratch's length.
        for (unsigned done = 0; done < span;)
        {
            const auto count = std::min (span - done, linkScratch.size());
            vQNT_simd->vSub (maximum + done, own + done, scratch, count);
            vQNT_simd->vsMulAdd (scratch, amount, own + done, own + done, count);
            done += count;
        }
    }
}

void QNT0007DSP::pushSidechainMeter (unsigned n) noexcept
{
    for (unsigned c = 0; c < numChannels; ++c)
    {
        double* level = sidechainMeter.getWritePointer (c);
        std::copy (detectorSpan (c), detectorSpan (c) + n, level);
        QNTSmoothedGain::divide (inputGain, level, n);
    }

    meterMessaging->pushMeterItem (M::sidechainMeter, 0, sidechainMeter, n);
    meterMessaging->pushMeterItem (M::sidechainMeter, 1, sidechainMeter, n);
}

double QNT0007DSP::computeGainCurve (const double* levels, unsigned offset, double& state, double* curve,
                                     unsigned window, double attackMs, double releaseMs, double releaseFloorMs,
                                     unsigned n) noexcept
{
    setGainTimes();
    return gains.computeGainCurve (levels, offset, state, curve, window, attackMs, releaseMs, releaseFloorMs, n);
}

void QNT0007DSP::setGainTimes() noexcept
{
    gains.setTimes (value (P::attackTimeConstant), value (P::releaseTimeConstant), value (P::warmth));
}

void QNT0007DSP::splitAndRecombine (unsigned n) noexcept
{
    // The delayed audio is read straight from the ring.
    const auto start = ringStart (audioRing) - lookahead;
    const double* delayed[2] = {};

    for (unsigned c = 0; c < numChannels; ++c)
        delayed[c] = audioRing.getChannel (c) + start;

    bands.process (delayed, gains.getTiltGain(), gains.getResidualGain(), work, n);
}

void QNT0007DSP::updateOutputGainTarget() noexcept
{
    if (!(changed (P::outputGain) || changed (P::threshold) || changed (P::autoGain) || changed (P::ratio) ||
          changed (P::masterMix)))
        return;

    const double mixAmount = static_cast<double> (value (P::masterMix)) * 0.01;
    const double threshold = static_cast<double> (value (P::threshold));
    double target = static_cast<double> (value (P::outputGain)) * mixAmount + threshold;

    if (value (P::autoGain) != autoGainOff)
        target +=
            mixAmount * std::max (static_cast<double> (value (P::autoGain)) - threshold * gains.getRatioFactor(), 0.0);

    outputGain.setTarget (target, rampTime);
}

void QNT0007DSP::pushTopBar() noexcept
{
    float values[numTopBarValues] = {};
    values[0] = heldMaximumGainReduction;

    float reading = 0.0f;
    values[1] = loudness.getReported (QNTLoudnessMeter::integrated, reading) ? reading
                                                                             : -std::numeric_limits<float>::infinity();
    values[2] = loudness.getReported (QNTLoudnessMeter::loudnessRange, reading) ? reading : 0.0f;

    meterMessaging->pushMeterItem (M::topBarDisplay, 0, values, numTopBarValues);
}

void QNT0007DSP::process (QNTAudioBuffer<float>* in, QNTAudioBuffer<float>* out, QNTAudioBuffer<float>* sidechain,
                          unsigned numFrames, bool hasSidechain) noexcept
{
    if (in == nullptr || out == nullptr || in->getNumChannels() == 0)
        return;

    const unsigned n = std::min (numFrames, blockSize);
    const bool meters = metersActive && meterMessaging != nullptr;
    const bool externalKey =
        hasSidechain && sidechain != nullptr && sidechain->getNumChannels() > 0 && value (P::sidechainSource) == 1.0f;

    if (changed (P::threshold))
        inputGain.setTarget (-static_cast<double> (value (P::threshold)), rampTime);

    if (changed (P::masterMix))
        gains.setMix (value (P::masterMix));

    if (meters)
        meterMessaging->pushMeterItem (M::inputOutputMeter, 0, *in, n);

    inputGain.process (n);

    // Widened and put under the input gain in one pass.
    const auto toDouble = [this, n] (const QNTAudioBuffer<float>& source, QNTAudioBuffer<double>& destination)
    {
        for (unsigned c = 0; c < destination.getNumChannels(); ++c)
        {
            const float* from =
                source.getReadPointer (source.getNumChannels() == 1 ? 0 : std::min (c, source.getNumChannels() - 1));
            double* to = destination.getWritePointer (c);

            if (inputGain.isRamping())
                QNT0007DSPGlue::widen (from, inputGain.getBuffer(), to, n);
            else if (inputGain.getOutput() != 1.0)
                QNT0007DSPGlue::widen (from, inputGain.getOutput(), to, n);
            else
                QNT0007DSPGlue::widen (from, to, n);
        }
    };

    toDouble (*in, work);

    if (externalKey)
        toDouble (*sidechain, key);

    if (changed (P::color) || changed (P::masterMix))
        colour.setAmounts (value (P::color), value (P::masterMix));

    colour.process (work, n);

    if (changed (P::sidechainHPF))
        designKeyFilter();

    if (changed (P::linkMode))
    {
        midSide = value (P::linkMode) == 1.0f;
        midSideFade.setTarget (midSide ? 1.0 : 0.0, rampTime);
    }

    if (changed (P::sidechainTrim))
        keyTrim.setTarget (static_cast<double> (std::exp (value (P::sidechainTrim) * decibelsToNeperFloat)), rampTime);

    if (changed (P::ratio))
        gains.setRatio (value (P::ratio));

    midSideFade.process (n);
    sideScale.process (n);

    encodeMidSide (work, n);
    audioRing.write (work.getArrayOfReadPointers(), 0, n);

    if (externalKey)
    {
        for (unsigned c = 0; c < numChannels; ++c)
            keyHighPass[c].process (key.getWritePointer (c), n);

        encodeMidSide (key, n);
    }
    else
    {
        for (unsigned c = 0; c < numChannels; ++c)
            keyHighPass[c].process (work.getWritePointer (c), n);

        key.copyFrom (work, n);
    }

    keyTrim.process (n);

    for (unsigned c = 0; c < numChannels; ++c)
        QNTSmoothedGain::apply (keyTrim, key.getWritePointer (c), n);

    keyRing.write (key.getArrayOfReadPointers(), 0, n);

    readDetector (detectorTap(), n);

    if (meters)
        pushSidechainMeter (n);

    const double* levels[2] = {};

    for (unsigned c = 0; c < numChannels; ++c)
        levels[c] = detectorSpan (c);

    setGainTimes();
    gains.process (levels, n);
    splitAndRecombine (n);
    decodeMidSide (work, n);

    float minimumSum = 0.0f;

    for (unsigned c = 0; c < numChannels; ++c)
    {
        const float minimum = gains.getBlockMinimum (c);
        heldMaximumGainReduction = std::min (heldMaximumGainReduction, minimum);
        minimumSum += minimum;
    }

    const float g = minimumSum / static_cast<float> (numChannels);

    if (!outputValues.empty())
        outputValues[0] = 1.0f - std::exp (g * decibelsToNeperFloat);

    if (meters)
        meterMessaging->pushMeterItem (M::grHistory, 0, g);

    updateOutputGainTarget();
    outputGain.process (n);

    for (unsigned c = 0; c < numChannels; ++c)
        QNTSmoothedGain::apply (outputGain, work.getWritePointer (c), n);

    if (meters)
        meterMessaging->pushMeterItem (M::inputOutputMeter, 1, work, n);

    loudness.process (work, n);

    if (meters)
        pushTopBar();

    if (changed (P::sidechainListen))
        listen.setListening (value (P::sidechainListen) == 1.0f);

    listen.process (work, key, n);

    for (unsigned c = 0; c < out->getNumChannels(); ++c)
        QNT0007DSPGlue::narrow (work.getReadPointer (std::min (c, numChannels - 1)), out->getWritePointer (c), n);
}
