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

double ratioFactorFor (float index) noexcept
{
    // 1 - 1/ratio for 2:1, 4:1, 8:1 and 20:1; the last from the single-precision 0.95.
    if (index == 0.0f)
        return 0.5;
    if (index == 1.0f)
        return 0.75;
    if (index == 2.0f)
        return 0.875;
    if (index == 3.0f)
        return static_cast<double> (0.95f);
    return 0.0;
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
      curve1 (makeBuffer (numChannels, blockSize)), curve2 (makeBuffer (numChannels, blockSize)), mix (audioConfig),
      linkActive (numChannels != 1), blockMinimum (numChannels, 0.0f), inputGain (audioConfig), colour (inputConfig),
      sidechainMeter (makeBuffer (numChannels, blockSize)),
      detector (makeBuffer (numChannels, 2 * (lookahead + blockSize))),
      linkMaximum (makeBuffer (2, lookahead + blockSize)), keyRing (numChannels, 2 * lookahead + blockSize, true),
      audioRing (numChannels, 2 * lookahead + blockSize, true), ratioBoost (audioConfig), bands (inputConfig),

      slidingMaximum (std::max (blockSize, 1u), 2 * lookahead + blockSize), levelLog (std::max (blockSize, 1u), true),
      slidingRms (std::max (blockSize, 1u), lookahead + blockSize), linkScratch (std::max (blockSize, 1u), true),
      midSideFade (audioConfig), sideScale (audioConfig), linkWork (makeBuffer (2, blockSize)),
      keyHighPass (inputConfig, 1, true), keyTrim (audioConfig),
      listen (inputConfig, lookahead,
              [this] (QNTAudioBuffer<double>& buffer, unsigned n) { renderSidechainListen (buffer, n); }),
      outputGain (audioConfig), loudness (numChannels, sampleRate, std::max (blockSize, 1u))
{
    QNTSmoothedGain::configure (mix, 1.0, 6.666666666666667, sampleRate);
    QNTSmoothedGain::configure (inputGain, 12.0, 80.0, sampleRate)
        .addTransform (QNTEasingFloat<double>::decibelsToGain);
    QNTSmoothedGain::configure (ratioBoost, 100.0, 1000.0, sampleRate);
    QNTSmoothedGain::configure (midSideFade, 1.0, 10.0, sampleRate);
    QNTSmoothedGain::configure (sideScale, 1.0, 6.666666666666667, sampleRate).jumpTo (0.5);
    QNTSmoothedGain::configure (keyTrim, 1.0, 6.666666666666667, sampleRate);
    QNTSmoothedGain::configure (outputGain, 12.0, 80.0, sampleRate)
        .addTransform (QNTEasingFloat<double>::decibelsToGain);

    // The first block sees "Link Mode" as changed and sets both from it.
    midSide = true;
    midSideFade.jumpTo (1.0);

    slidingRms.doubled = true;

    for (unsigned i = 0; i < 2 * numChannels; ++i)
        gainStatistics.push_back (
            std::make_unique<GainStatistics> (std::max (blockSize, 1u), 2 * lookahead + blockSize));

    keyHighPass.addSections (butterworthHighPass, false, 20.0, 0.0, 0.7071067811865476, 2.0);

    setOwnLatency (static_cast<int> (lookahead));
}

QNT0007DSP::~QNT0007DSP() = default;

void QNT0007DSP::reset()
{
    audioRing.clear();
    keyRing.clear();
    detectorHistory.valid = false;

    for (auto& stage : stageState)
        stage[0] = stage[1] = 0.0;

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
    if (n == 0)
        return state;

    GainCurveRun run;

    if (prepareGainCurve (run, slidingMaximum, levelLog, slidingRms, levels + offset, window, state, curve, attackMs,
                          releaseMs, releaseFloorMs, n))
    {
        run.rms->process (run.levels, run.window, n);
        runGainCurves (&run, 1, n);
    }

    return state;
}

bool QNT0007DSP::prepareGainCurve (GainCurveRun& run, QNTConsecMaxMag<double>& maximum, QNTArray<double>& log,
                                   QNTConsecRms<double>& rms, const double* levels, unsigned window, double& state,
                                   double* curve, double attackMs, double releaseMs, double releaseFloorMs,
                                   unsigned n) noexcept
{
    maximum.process (levels, window, n);

    const double* peak = maximum.output.data();
    double* peakDb = log.data();
    const bool over = maximum.scaledLog (peakDb, n, nepersToDecibels, ceilingDb);

    // Nothing over the ceiling and no reduction to release: every sample stays at 0 dB.
    if (state == 0.0 && !over)
    {
        std::fill (curve, curve + n, 0.0);
        return false;
    }

    run.peak = peak;
    run.peakDb = peakDb;
    run.mean = rms.output.data();
    run.rms = &rms;
    run.levels = levels;
    run.window = window;
    run.curve = curve;
    run.state = &state;
    run.attackFactor = attackMs * std::clamp (static_cast<double> (value (P::attackTimeConstant)), 1.0, 8.0);
    run.releaseScaled = releaseMs * static_cast<double> (value (P::releaseTimeConstant));
    run.releaseFloorMs = releaseFloorMs;
    return true;
}

void QNT0007DSP::runGainCurves (GainCurveRun* runs, unsigned numRuns, unsigned n, bool toGain) noexcept
{
    if (numRuns == 0)
        return;

    QNTGainRecursion::Shared shared;
    shared.boostMs = ratioBoost.getBuffer();
    shared.lt = std::log (std::clamp (0.25 + static_cast<double> (value (P::releaseTimeConstant)), 0.0, 1.0));
    shared.k = -1000.0 / sampleRate;
    shared.ratioFactor = ratioFactor;
    shared.toGain = toGain;

    QNTGainRecursion::Lane lanes[QNTGainRecursion::maxLanes];

    for (unsigned r = 0; r < numRuns; ++r)
    {
        auto& lane = lanes[r];
        lane.peak = runs[r].peak;
        lane.peakDb = runs[r].peakDb;
        lane.mean = runs[r].mean;
        lane.curve = runs[r].curve;
        lane.state = *runs[r].state;
        lane.attackFactor = runs[r].attackFactor;
        lane.releaseScaled = runs[r].releaseScaled;
        lane.releaseFloorMs = runs[r].releaseFloorMs;
    }

    QNTGainRecursion::run (lanes, numRuns, shared, n);

    for (unsigned r = 0; r < numRuns; ++r)
    {
        *runs[r].state = lanes[r].state;
        runs[r].lowest = lanes[r].lowest;
    }
}

void QNT0007DSP::computeGains (unsigned n) noexcept
{
    const double w = std::pow (static_cast<double> (value (P::warmth)) * 0.005 + 0.5, 2.0);
    const unsigned half = lookahead / 2;

    // With the mix at 1 the curves are the states themselves: the recursion converts them to gains
    // as it writes them and reports their minima, so no further pass reads them.
    const bool fullMix = !mix.isRamping() && mix.getOutput() == 1.0;

    // Curves at 0 dB throughout: the stage had nothing to do this block.
    bool silent[2][2] = {};

    if (n > 0)
    {
        // Every stage of every channel is prepared first and then all of them run side by side.
        GainCurveRun runs[4];
        unsigned channelOf[4] = {};
        unsigned numRuns = 0;

        for (unsigned c = 0; c < numChannels; ++c)
        {
            const double* levels = detectorSpan (c);
            auto& firstStatistics = *gainStatistics[2 * c];
            auto& secondStatistics = *gainStatistics[2 * c + 1];

            channelOf[numRuns] = c;
            silent[c][0] = !prepareGainCurve (runs[numRuns], firstStatistics.maximum, firstStatistics.log,
                                              firstStatistics.rms, levels, lookahead, stageState[0][c],
                                              curve1.getWritePointer (c), 15.0, 150.0, 15.0, n);

            if (!silent[c][0])
                ++numRuns;

            channelOf[numRuns] = c;
            silent[c][1] =
                !prepareGainCurve (runs[numRuns], secondStatistics.maximum, secondStatistics.log, secondStatistics.rms,
                                   levels + (lookahead - half), half, stageState[1][c], curve2.getWritePointer (c),
                                   (2.0 - 1.9 * w) * 15.0, (0.5 + 3.5 * w) * 150.0, 19.5 * w + 0.5, n);

            if (!silent[c][1])
                ++numRuns;
        }

        QNTConsecRms<double>* detectors[4];
        const double* spans[4];
        unsigned windows[4];

        for (unsigned r = 0; r < numRuns; ++r)
        {
            detectors[r] = runs[r].rms;
            spans[r] = runs[r].levels;
            windows[r] = runs[r].window;
        }

        QNTConsecRms<double>::processLanes (detectors, spans, windows, numRuns, n);
        runGainCurves (runs, numRuns, n, fullMix);

        if (fullMix)
        {
            double lowest[2] = {0.0, 0.0};

            for (unsigned r = 0; r < numRuns; ++r)
                lowest[channelOf[r]] = std::min (lowest[channelOf[r]], runs[r].lowest);

            for (unsigned c = 0; c < numChannels; ++c)
            {
                blockMinimum[c] = static_cast<float> (lowest[c]);

                // A curve at 0 dB throughout is a gain of exactly 1.
                if (silent[c][0])
                    std::fill (curve1.getWritePointer (c), curve1.getWritePointer (c) + n, 1.0);

                if (silent[c][1])
                    std::fill (curve2.getWritePointer (c), curve2.getWritePointer (c) + n, 1.0);
            }

            return;
        }
    }

    for (unsigned c = 0; c < numChannels; ++c)
    {
        double* first = curve1.getWritePointer (c);
        double* second = curve2.getWritePointer (c);

        QNTSmoothedGain::apply (mix, first, n);
        QNTSmoothedGain::apply (mix, second, n);

        double lowest = 0.0;

        if (n > 0)
        {
            lowest = *std::min_element (first, first + n);
            lowest = std::min (lowest, *std::min_element (second, second + n));
        }

        blockMinimum[c] = static_cast<float> (lowest);

        // A curve at 0 dB throughout is a gain of exactly 1.
        for (double* curve : {first, second})
        {
            if (lowest == 0.0 && std::all_of (curve, curve + n, [] (double g) { return g == 0.0; }))
            {
                std::fill (curve, curve + n, 1.0);
                continue;
            }

            vQNT_simd->vsMul (curve, decibelsToNeper, curve, n);
            QNTExp::exp (curve, curve, n);
        }
    }
}

void QNT0007DSP::splitAndRecombine (unsigned n) noexcept
{
    // The delayed audio is read straight from the ring.
    const auto start = ringStart (audioRing) - lookahead;
    const double* delayed[2] = {};

    for (unsigned c = 0; c < numChannels; ++c)
        delayed[c] = audioRing.getChannel (c) + start;

    bands.process (delayed, curve1, curve2, work, n);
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
        target += mixAmount * std::max (static_cast<double> (value (P::autoGain)) - threshold * ratioFactor, 0.0);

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
        mix.setTarget (static_cast<double> (value (P::masterMix)) * 0.01, rampTime);

    mix.process (n);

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
    {
        // A new ratio must not snap the gain: every release is lengthened by a boost that starts
        // at 100 ms and fades out over 100 ms.
        ratioBoost.jumpTo (100.0);
        ratioBoost.setTarget (0.0, rampTime);
        ratioFactor = ratioFactorFor (value (P::ratio));
    }

    ratioBoost.process (n);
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

    computeGains (n);
    splitAndRecombine (n);
    decodeMidSide (work, n);

    float minimumSum = 0.0f;

    for (const auto minimum : blockMinimum)
    {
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
