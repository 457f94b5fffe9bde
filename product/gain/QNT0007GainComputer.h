#pragma once

#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "product/chain/QNTCompositeBlock.h"
#include "product/detection/QNTConsecMaxMag.h"
#include "product/detection/QNTConsecRms.h"
#include "vector/array/QNTArray.h"

#include <memory>
#include <vector>

/** The limiter's two-stage gain computer: from each channel's detector it makes two gain curves,
    one per band of the band recombiner. Stage 1 looks over the whole lookahead with fixed times,
    stage 2 over its last half with times that follow "Warmth". Each stage is a
    programme-dependent peak law (see computeGainCurve) with its own state carried between
    blocks; "Master Mix" scales the reduction and a "Ratio" change lengthens the releases for a
    moment so the gain never snaps.

    Mono or stereo (the configuration's channel count), at the lookahead L given. Built on the
    thread that builds the DSP instance; every other member on the audio thread, allocating
    nothing.
*/
class QNT0007GainComputer : public QNTCompositeBlock
{
public:
    /** Registers with the configuration's resetter and sizes everything for its channels, block
        size and the lookahead. Throws std::bad_alloc.
    */
    QNT0007GainComputer (const QNTAudioConfig& config, unsigned lookahead);

    /** "Ratio" (index 0 … 3: 2:1, 4:1, 8:1, 20:1); a change starts the release boost. */
    void setRatio (float index) noexcept;

    /** "Master Mix" (0 … 100 %), reached over 0.25 s. */
    void setMix (float masterMix) noexcept;

    /** The time controls this block uses: "Attack Time Constant", "Release Time Constant" and
        "Warmth" (%).
    */
    void setTimes (float attackTimeConstant, float releaseTimeConstant, float warmth) noexcept;

    /** Makes both curves of every channel for n frames (at most the block size): levels holds one
        detector span per channel, L + n magnitudes whose last n are the frames' own. The curves
        are linear gains afterwards.
    */
    void process (const double* const* levels, unsigned n) noexcept;

    /** Stage 1's gains of the last block, per channel. */
    const QNTAudioBuffer<double>& getTiltGain() const noexcept { return curve1; }

    /** Stage 2's gains of the last block, per channel. */
    const QNTAudioBuffer<double>& getResidualGain() const noexcept { return curve2; }

    /** The lowest gain in dB (<= 0) of either stage of the channel in the last block. */
    float getBlockMinimum (unsigned channel) const noexcept { return blockMinimum[channel]; }

    /** 1 - 1 / ratio of the current "Ratio". */
    double getRatioFactor() const noexcept { return ratioFactor; }

    /** One channel's gain curve in dB: a lookahead peak law with ceiling -0.1 dBFS, the ratio
        factor, an attack that shortens with the overshoot and a release that follows the
        release control, the depth of reduction and the crest factor of the detector.
        detector holds offset + window + n - 1 magnitudes; state is the stage's gain in dB,
        carried between calls. Writes n values to curve and returns the last one.
    */
    double computeGainCurve (const double* detector, unsigned offset, double& state, double* curve, unsigned window,
                             double attackMs, double releaseMs, double releaseFloorMs, unsigned n) noexcept;

    /** Both stages of every channel back to 0 dB; the next mix and ratio apply without a ramp. */
    void reset() override;

private:
    /** One gain-curve pass, gathered before its per-sample loop. */
    struct Run
    {
        const double* peak = nullptr;
        const double* peakDb = nullptr;
        const double* mean = nullptr;
        double* curve = nullptr;
        double* state = nullptr;
        QNTConsecRms<double>* rms = nullptr;
        const double* levels = nullptr;
        unsigned window = 0;
        double attackFactor = 0.0;
        double releaseScaled = 0.0;
        double releaseFloorMs = 0.0;
        double lowest = 0.0; // out: the smallest dB of the curve
    };

    /** Works out the window maxima of one pass; its RMS statistics (run.mean) are left to the
        caller. Returns false, with the curve at 0 dB and the state untouched, when the pass has
        nothing to do; n must be at least 1.
    */
    bool prepare (Run& run, QNTConsecMaxMag<double>& maximum, QNTArray<double>& log, QNTConsecRms<double>& rms,
                  const double* levels, unsigned window, double& state, double* curve, double attackMs,
                  double releaseMs, double releaseFloorMs, unsigned n) noexcept;

    /** Runs the per-sample smoothing of numRuns (0 … 4) prepared passes side by side; with toGain
        the curves receive linear gains instead of dB.
    */
    void runAll (Run* runs, unsigned numRuns, unsigned n, bool toGain = false) noexcept;

    /** The window statistics of one pass. */
    struct Statistics
    {
        Statistics (unsigned maxOutputs, unsigned maxSpan)
            : maximum (maxOutputs, maxSpan), log (maxOutputs, true), rms (maxOutputs, maxSpan)
        {
            rms.doubled = true;
            // The linked detector is a magnitude already.
            maximum.inputIsMagnitude = true;
        }

        QNTConsecMaxMag<double> maximum;
        QNTArray<double> log;
        QNTConsecRms<double> rms;
    };

    unsigned numChannels;
    unsigned lookahead;
    double sampleRate;
    float attackTimeConstant = 1.0f;
    float releaseTimeConstant = 1.0f;
    float warmth = 0.0f;

    QNTAudioBuffer<double> curve1;
    QNTAudioBuffer<double> curve2;
    QNTEasingFloat<double> mix;
    std::vector<float> blockMinimum;
    double stageState[2][2] = {};
    QNTEasingFloat<double> ratioBoost;
    double ratioFactor = 1.0;

    // For computeGainCurve's single pass.
    QNTConsecMaxMag<double> slidingMaximum;
    QNTArray<double> levelLog;
    QNTConsecRms<double> slidingRms;

    // One set per stage and channel, so that all passes of a block can run side by side.
    std::vector<std::unique_ptr<Statistics>> statistics;
};
