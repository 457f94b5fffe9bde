/*
 * Runs one block of a lookahead compressor in double precision, in a fixed order. Float input is
 * widened under the smoothed input gain, coloured and mid/side encoded, then written to a delay
 * ring. The detector builds a key from the external sidechain or from the block itself, and the
 * gain stage turns its levels into a gain curve. The band stage reads the ring's delayed audio,
 * and the result is decoded, put under the output gain, metered and narrowed back to float. The
 * work, key and otherKey buffers are reused across these steps, so each step relies on what the
 * steps before it left in them.
 */
#include "product/chain/QNT0007DSP.h"
#include "product/chain/QNT0007DSPGlue.h"

#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/gain/QNTSmoothedGain.h"
#include "product/parameters/QNTParameterConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{
using P = QNT0007Parameters;
using M = QNT0007Meters;

// Multiplying decibels by this and taking exp gives a linear gain: -6 dB times 0.1151 is -0.691,
// and exp of that is about 0.501.
constexpr float decibelsToNeperFloat = 0.115129255f; // ln 10 / 20
// An autoGain value equal to this turns the automatic make-up term off in updateOutputGainTarget.
constexpr float autoGainOff = -20.0f;
// Only the first three values are filled in pushTopBar; the rest are sent as zero.
constexpr unsigned numTopBarValues = 12;

// Both buses must have one or two channels, or construction throws. The input count alone sets
// numChannels, and process maps each output channel onto the last internal channel at most.
unsigned mainChannels (const QNTAbstractDSP::HostConfig& config)
{
    const auto ok = [] (int channels) { return channels == 1 || channels == 2; };

    if (!ok (config.numInputChannels) || !ok (config.numOutputChannels))
        throw std::runtime_error ("QNT0007DSP: the main buses must be mono or stereo");

    return static_cast<unsigned> (config.numInputChannels);
}

constexpr auto makeBuffer = &QNTCompositeBlock::makeBuffer;

} // namespace

// 512 samples at 44100 Hz, scaled to the running rate. At 48000 Hz with os 1, 557.28 rounds to
// 557. At 192000 Hz with os 4, 2229.1 divided by 4 is 557.28, which is raised to 558 and
// multiplied back to 2232.
unsigned QNT0007DSP::lookaheadFor (double runningRate, unsigned os) noexcept
{
    const double x = runningRate * 512.0 / 44100.0;

    if (os < 2)
        return static_cast<unsigned> (std::round (x));

    // Oversampled, the lookahead is a whole number of host samples.
    const double factor = static_cast<double> (os);
    return static_cast<unsigned> (std::ceil (x / factor) * factor);
}

// numChannels and lookahead feed later initialisers, which holds only while they are declared
// before those members. The ring keeps 2 * lookahead + blockSize frames, so a block can be written
// while the frames lookahead behind it stay readable.
QNT0007DSP::QNT0007DSP (const HostConfig& hostConfig, unsigned os)
    : QNTAbstractDSP (hostConfig, os, QNT0007ParameterSpecs::rows.data(), QNT0007ParameterSpecs::count, 1, M::count,
                      quantiseParameterValue, normaliseParameter),
      numChannels (mainChannels (hostConfig)), lookahead (lookaheadFor (sampleRate, os)),
      work (makeBuffer (numChannels, blockSize)), key (makeBuffer (numChannels, blockSize)),
      otherKey (makeBuffer (numChannels, blockSize)), inputGain (audioConfig), colour (inputConfig),
      sidechainMeter (makeBuffer (numChannels, blockSize)), audioRing (numChannels, 2 * lookahead + blockSize, true),
      gains (inputConfig, lookahead), bands (inputConfig), midSide (inputConfig), detector (inputConfig, lookahead),
      listen (inputConfig, lookahead,
              [this] (QNTAudioBuffer<double>& buffer, unsigned n) { renderSidechainListen (buffer, n); }),
      outputGain (audioConfig), loudness (numChannels, sampleRate, std::max (blockSize, 1u))
{
    // Both gains take their targets in decibels, and the transform turns them into linear factors.
    QNTSmoothedGain::configure (inputGain, 12.0, 80.0, sampleRate)
        .addTransform (QNTEasingFloat<double>::decibelsToGain);
    QNTSmoothedGain::configure (outputGain, 12.0, 80.0, sampleRate)
        .addTransform (QNTEasingFloat<double>::decibelsToGain);

    // The lookahead delay is reported as this processor's latency.
    setOwnLatency (static_cast<int> (lookahead));
}

QNT0007DSP::~QNT0007DSP() = default;

// The ring is cleared first so no delayed audio from before the reset reaches the band stage.
void QNT0007DSP::reset()
{
    audioRing.clear();

    QNTAbstractDSP::reset();
}

// The sidechain counts as read when it is chosen as the key source, when it is being listened to,
// or when the listen stage reads the key.
bool QNT0007DSP::readsSidechain() const noexcept
{
    return value (P::sidechainSource) == 1.0f || value (P::sidechainListen) == 1.0f || listen.readsKey();
}

// The held value is a running minimum of negative reductions, so zero means none has been seen
// yet.
void QNT0007DSP::resetMeters()
{
    heldMaximumGainReduction = 0.0f;
    loudness.reset();
}

void QNT0007DSP::onReset() { listen.clearIfUsed(); }

// Undoes the input gain and the mid/side encoding, so the heard key has the level and channel
// layout of the original signal.
void QNT0007DSP::renderSidechainListen (QNTAudioBuffer<double>& buffer, unsigned n) noexcept
{
    for (unsigned c = 0; c < buffer.getNumChannels(); ++c)
        QNTSmoothedGain::divide (inputGain, buffer.getWritePointer (c), n);

    midSide.decode (buffer, n);
}

// The detector levels are copied before the input gain is divided out, leaving the detector's own
// span untouched. The same buffer is sent as items 0 and 1.
void QNT0007DSP::pushSidechainMeter (unsigned n) noexcept
{
    for (unsigned c = 0; c < numChannels; ++c)
    {
        double* level = sidechainMeter.getWritePointer (c);
        std::copy (detector.getSpan (c), detector.getSpan (c) + n, level);
        QNTSmoothedGain::divide (inputGain, level, n);
    }

    meterMessaging->pushMeterItem (M::sidechainMeter, 0, sidechainMeter, n);
    meterMessaging->pushMeterItem (M::sidechainMeter, 1, sidechainMeter, n);
}

double QNT0007DSP::computeGainCurve (const double* levels, unsigned offset, double& state, double* curve,
                                     unsigned window, double attackMs, double releaseMs, double releaseFloorMs,
                                     unsigned n) noexcept
{
    // The times are refreshed from the parameters before each curve is computed.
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
    const auto start = audioRing.getLastWriteInSpan() - lookahead;
    const double* delayed[2] = {};

    for (unsigned c = 0; c < numChannels; ++c)
        delayed[c] = audioRing.getChannel (c) + start;

    bands.process (delayed, gains.getTiltGain(), gains.getResidualGain(), work, n);
}

void QNT0007DSP::updateOutputGainTarget() noexcept
{
    // The target is recomputed only when one of the parameters it reads has changed.
    if (!(changed (P::outputGain) || changed (P::threshold) || changed (P::autoGain) || changed (P::ratio) ||
          changed (P::masterMix)))
        return;

    const double mixAmount = static_cast<double> (value (P::masterMix)) * 0.01;
    const double threshold = static_cast<double> (value (P::threshold));
    // The input gain is -threshold dB, so adding threshold here cancels it. With threshold -20,
    // outputGain 0 and mix 100, the target is -20 dB, which undoes the +20 dB input gain.
    double target = static_cast<double> (value (P::outputGain)) * mixAmount + threshold;

    // The make-up term is never negative, because max clamps it at zero, and it is scaled by the
    // mix.
    if (value (P::autoGain) != autoGainOff)
        target +=
            mixAmount * std::max (static_cast<double> (value (P::autoGain)) - threshold * gains.getRatioFactor(), 0.0);

    outputGain.setTarget (target, QNTSmoothedGain::rampTime);
}

void QNT0007DSP::pushTopBar() noexcept
{
    float values[numTopBarValues] = {};
    values[0] = heldMaximumGainReduction;

    float reading = 0.0f;
    // With no integrated reading available, minus infinity is sent; with no range reading, 0 is
    // sent.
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

    // Frames beyond blockSize are neither processed nor written to out.
    const unsigned n = std::min (numFrames, blockSize);
    const bool meters = metersActive && meterMessaging != nullptr;
    const bool sidechainPresent = hasSidechain && sidechain != nullptr && sidechain->getNumChannels() > 0;
    const bool externalKey = sidechainPresent && value (P::sidechainSource) == 1.0f;

    if (changed (P::threshold))
        inputGain.setTarget (-static_cast<double> (value (P::threshold)), QNTSmoothedGain::rampTime);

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
            // A mono source feeds every destination channel; otherwise the channel index is
            // clamped to the source's last channel.
            const float* from =
                source.getReadPointer (source.getNumChannels() == 1 ? 0 : std::min (c, source.getNumChannels() - 1));
            double* to = destination.getWritePointer (c);

            // A ramping gain needs the per-sample buffer, a steady gain other than unity needs one
            // factor, and unity needs a plain widening copy.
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
        detector.setHighPass (value (P::sidechainHPF));

    if (changed (P::linkMode))
        midSide.setMidSide (value (P::linkMode) == 1.0f);

    if (changed (P::sidechainTrim))
        detector.setTrim (value (P::sidechainTrim));

    if (changed (P::ratio))
        gains.setRatio (value (P::ratio));

    midSide.advance (n);
    midSide.encode (work, n);
    // The ring stores the encoded block before the detector may filter work in place below.
    audioRing.write (work.getArrayOfReadPointers(), 0, n);

    // Asked for before the key is made: a key that nothing listens to need not outlive the detector.
    if (changed (P::sidechainListen))
        listen.setListening (value (P::sidechainListen) == 1.0f);

    detector.setAttack (value (P::attackTimeConstant));
    detector.setLink (value (P::linkSideGain), value (P::linkAmount), value (P::linkMode) == 1.0f);

    // While the key is heard the other source is followed through a filter of its own, so that
    // a change of source can fade the heard key across instead of stepping between two signals.
    const bool followOther = sidechainPresent && listen.readsKey();
    bool fadeSource = followOther;

    // keyExternal holds the previous block's choice of source, so changeSource is called only on a
    // block where the source switches.
    if (externalKey != keyExternal)
    {
        fadeSource = followOther && detector.changeSource();
        keyExternal = externalKey;
    }

    listen.followKeySource (externalKey, fadeSource);

    if (externalKey)
    {
        if (followOther)
        {
            otherKey.copyFrom (work, n);
            detector.highPassOther (otherKey, n);
        }

        detector.highPass (key, n);
        midSide.encode (key, n);
        detector.process (key, n);
    }
    else
    {
        if (followOther)
        {
            toDouble (*sidechain, otherKey);
            detector.highPassOther (otherKey, n);
            midSide.encode (otherKey, n);
        }

        // The audio is in the ring already: it is filtered in place as the internal key, and read
        // from there unless the trim changes it. The audio changes further on, so a key that is
        // listened to is kept apart.
        detector.highPass (work, n);

        // process returns the buffer that holds the key. When that is work and the key is heard,
        // it is copied out, because work is overwritten by the band stage.
        if (&detector.process (work, key, n) == &work && listen.readsKey())
            key.copyFrom (work, n);
    }

    if (followOther)
        detector.applyTrim (otherKey, n);

    if (meters)
        pushSidechainMeter (n);

    const double* levels[2] = {};

    for (unsigned c = 0; c < numChannels; ++c)
        levels[c] = detector.getSpan (c);

    setGainTimes();
    gains.process (levels, n);
    splitAndRecombine (n);
    midSide.decode (work, n);

    float minimumSum = 0.0f;

    for (unsigned c = 0; c < numChannels; ++c)
    {
        const float minimum = gains.getBlockMinimum (c);
        heldMaximumGainReduction = std::min (heldMaximumGainReduction, minimum);
        minimumSum += minimum;
    }

    // g is the mean of the channels' block minima, in decibels.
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

    listen.process (work, key, otherKey, n);

    // With a mono chain and a stereo output, both output channels receive channel 0.
    for (unsigned c = 0; c < out->getNumChannels(); ++c)
        QNT0007DSPGlue::narrow (work.getReadPointer (std::min (c, numChannels - 1)), out->getWritePointer (c), n);
}
