/*
 * Turns each channel's detector span into two gain curves per block. process advances the mix and
 * ratio-boost smoothers, then prepare finds each pass's window maxima and their dB and drops
 * passes with nothing to do. The RMS of the remaining passes runs in one processLanes call, and
 * runAll copies every pass into a QNTGainRecursion lane, runs them together and writes states and
 * minima back. computeGainCurve takes the same path for one pass with its own detectors. The dB
 * states in stageState carry between blocks; below full mix the curves leave the recursion in dB
 * and are scaled by the mix and exponentiated afterwards.
 */
#include "product/gain/QNT0007GainComputer.h"

#include "product/gain/QNTExp.h"
#include "product/gain/QNTGainRecursion.h"
#include "product/gain/QNTSmoothedGain.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>

namespace
{
// Multiplying dB by this gives the natural-log units that QNTExp::exp turns into a linear gain: 6
// dB × 0.1151 ≈ 0.691, and exp of that ≈ 1.995.
constexpr double decibelsToNeper = 0.11512925464970228; // ln 10 / 20
// Handed to scaledLog in prepare as its scale factor.
constexpr double nepersToDecibels = 8.685889638065037;  // 20 / ln 10
// Handed to scaledLog; prepare runs a pass only when scaledLog reports an overshoot or the state
// is not yet back at 0 dB.
constexpr double ceilingDb = -0.1;

// Float indices are compared exactly, so any other value, such as 1.5 or 4, yields 0.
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

// Every detector is sized for at least one output even when the block size is 0.
QNT0007GainComputer::QNT0007GainComputer (const QNTAudioConfig& config, unsigned lookaheadLength)
    : QNTCompositeBlock (config), numChannels (static_cast<unsigned> (config.numChannels)), lookahead (lookaheadLength),
      sampleRate (config.sampleRate), curve1 (makeBuffer (numChannels, config.blockSize)),
      curve2 (makeBuffer (numChannels, config.blockSize)), mix (childConfig (config)), blockMinimum (numChannels, 0.0f),
      ratioBoost (childConfig (config)),
      slidingMaximum (std::max (config.blockSize, 1u), 2 * lookahead + config.blockSize),
      levelLog (std::max (config.blockSize, 1u), true),
      slidingRms (std::max (config.blockSize, 1u), lookahead + config.blockSize)
{
    QNTSmoothedGain::configure (mix, 1.0, 6.666666666666667, sampleRate);
    QNTSmoothedGain::configure (ratioBoost, 100.0, 1000.0, sampleRate);

    slidingRms.doubled = true;

    // Two sets per channel: index 2c serves stage 1 and 2c + 1 stage 2, as process reads them.
    for (unsigned i = 0; i < 2 * numChannels; ++i)
        statistics.push_back (
            std::make_unique<Statistics> (std::max (config.blockSize, 1u), 2 * lookahead + config.blockSize));
}

void QNT0007GainComputer::setRatio (float index) noexcept
{
    // A new ratio must not snap the gain: every release is lengthened by a boost that starts
    // at 100 ms and fades out over 100 ms.
    ratioBoost.jumpTo (100.0);
    ratioBoost.setTarget (0.0, QNTSmoothedGain::rampTime);
    ratioFactor = ratioFactorFor (index);
}

void QNT0007GainComputer::setMix (float masterMix) noexcept
{
    // Percent to a fraction: 50 % targets 0.5. process applies it to the dB curves whenever it is
    // not exactly 1.
    mix.setTarget (static_cast<double> (masterMix) * 0.01, QNTSmoothedGain::rampTime);
}

void QNT0007GainComputer::setTimes (float attack, float release, float warmthAmount) noexcept
{
    // Only stored here: prepare and runAll read the time constants on the next block, and process
    // derives stage 2's times from warmth.
    attackTimeConstant = attack;
    releaseTimeConstant = release;
    warmth = warmthAmount;
}

void QNT0007GainComputer::reset()
{
    // With both dB states at 0, the next block's prepare skips any pass whose peaks stay under the
    // ceiling.
    for (auto& stage : stageState)
        stage[0] = stage[1] = 0.0;

    QNTCompositeBlock::reset();
}

double QNT0007GainComputer::computeGainCurve (const double* levels, unsigned offset, double& state, double* curve,
                                              unsigned window, double attackMs, double releaseMs, double releaseFloorMs,
                                              unsigned n) noexcept
{
    // No frames: no detector runs and the state comes back unchanged.
    if (n == 0)
        return state;

    Run run;

    // When prepare returns false the curve already holds 0 dB, so the RMS and the recursion are
    // skipped.
    if (prepare (run, slidingMaximum, levelLog, slidingRms, levels + offset, window, state, curve, attackMs, releaseMs,
                 releaseFloorMs, n))
    {
        // The RMS runs here because prepare leaves run.mean's contents to its caller.
        run.rms->process (run.levels, run.window, n);
        runAll (&run, 1, n);
    }

    return state;
}

bool QNT0007GainComputer::prepare (Run& run, QNTConsecMaxMag<double>& maximum, QNTArray<double>& log,
                                   QNTConsecRms<double>& rms, const double* levels, unsigned window, double& state,
                                   double* curve, double attackMs, double releaseMs, double releaseFloorMs,
                                   unsigned n) noexcept
{
    maximum.process (levels, window, n);

    const double* peak = maximum.output.data();
    double* peakDb = log.data();
    // peakDb lives in the pass's own log array, so passes running side by side never share it.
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
    // The attack constant is clamped to 1 … 8, so a 15 ms attack gives a factor between 15 and
    // 120; the release is scaled without a clamp.
    run.attackFactor = attackMs * std::clamp (static_cast<double> (attackTimeConstant), 1.0, 8.0);
    run.releaseScaled = releaseMs * static_cast<double> (releaseTimeConstant);
    run.releaseFloorMs = releaseFloorMs;
    return true;
}

void QNT0007GainComputer::runAll (Run* runs, unsigned numRuns, unsigned n, bool toGain) noexcept
{
    // No prepared pass: the recursion is not entered and no state changes.
    if (numRuns == 0)
        return;

    QNTGainRecursion::Shared shared;
    shared.boostMs = ratioBoost.getBuffer();
    // A release constant of 0.5 gives ln 0.75 ≈ −0.288; any constant of 0.75 or more gives ln 1 =
    // 0.
    shared.lt = std::log (std::clamp (0.25 + static_cast<double> (releaseTimeConstant), 0.0, 1.0));
    // Milliseconds per sample, negated: at 48 kHz, −0.0208.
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
        // The state is copied in by value and written back after run, so the recursion never
        // touches stageState directly.
        lane.state = *runs[r].state;
        lane.attackFactor = runs[r].attackFactor;
        lane.releaseScaled = runs[r].releaseScaled;
        lane.releaseFloorMs = runs[r].releaseFloorMs;
    }

    QNTGainRecursion::run (lanes, numRuns, shared, n);

    for (unsigned r = 0; r < numRuns; ++r)
    {
        *runs[r].state = lanes[r].state;
        // process reads lowest only when toGain was set.
        runs[r].lowest = lanes[r].lowest;
    }
}

void QNT0007GainComputer::process (const double* const* levels, unsigned n) noexcept
{
    mix.process (n);
    ratioBoost.process (n);

    // Warmth 0 % gives w = 0.25 and 100 % gives 1, so stage 2 attacks over 22.9 … 1.5 ms, releases
    // over 206 … 600 ms and has a floor of 5.4 … 20 ms.
    const double w = std::pow (static_cast<double> (warmth) * 0.005 + 0.5, 2.0);
    // Stage 2 starts L − half samples into the span, so its windows end where stage 1's do: with L
    // = 65, half = 32 and it starts 33 in.
    const unsigned half = lookahead / 2;

    // With the mix at 1 the curves are the states themselves: the recursion converts them to gains
    // as it writes them and reports their minima, so no further pass reads them.
    const bool fullMix = !mix.isRamping() && mix.getOutput() == 1.0;

    // Curves at 0 dB throughout: the stage had nothing to do this block.
    bool silent[2][2] = {};

    if (n > 0)
    {
        // Every stage of every channel is prepared first and then all of them run side by side.
        Run runs[4];
        // channelOf[numRuns] and runs[numRuns] are filled before the pass is known to run; a
        // skipped pass is overwritten by the next, so the first numRuns entries pair each run with
        // its channel.
        unsigned channelOf[4] = {};
        unsigned numRuns = 0;

        for (unsigned c = 0; c < numChannels; ++c)
        {
            const double* span = levels[c];
            auto& firstStatistics = *statistics[2 * c];
            auto& secondStatistics = *statistics[2 * c + 1];

            channelOf[numRuns] = c;
            silent[c][0] =
                !prepare (runs[numRuns], firstStatistics.maximum, firstStatistics.log, firstStatistics.rms, span,
                          lookahead, stageState[0][c], curve1.getWritePointer (c), 15.0, 150.0, 15.0, n);

            if (!silent[c][0])
                ++numRuns;

            channelOf[numRuns] = c;
            silent[c][1] =
                !prepare (runs[numRuns], secondStatistics.maximum, secondStatistics.log, secondStatistics.rms,
                          span + (lookahead - half), half, stageState[1][c], curve2.getWritePointer (c),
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
        // At full mix the recursion writes linear gains and reports each pass's lowest dB.
        runAll (runs, numRuns, n, fullMix);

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

    // Reached when the mix is below 1 or still ramping, or when n is 0, which only resets
    // blockMinimum to 0.
    for (unsigned c = 0; c < numChannels; ++c)
    {
        double* first = curve1.getWritePointer (c);
        double* second = curve2.getWritePointer (c);

        // The mix scales each reduction: at 50 %, −6 dB becomes −3 dB.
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
            // Testing lowest first skips the scan of both curves whenever either of them reduced.
            if (lowest == 0.0 && std::all_of (curve, curve + n, [] (double g) { return g == 0.0; }))
            {
                std::fill (curve, curve + n, 1.0);
                continue;
            }

            // dB to natural-log units, then exp: −6 dB → −0.691 → a gain of 0.501.
            vQNT_simd->vsMul (curve, decibelsToNeper, curve, n);
            QNTExp::exp (curve, curve, n);
        }
    }
}
