#pragma once

#include "dsp/host/QNTAbstractDSP.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/filters/QNTBiquadM.h"
#include "dsp/delay/QNTCircularBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "product/detection/QNTConsecMaxMag.h"
#include "product/detection/QNTConsecRms.h"
#include "product/bandsplit/QNT0007BandRecombiner.h"
#include "product/colour/QNT0007ColourStage.h"
#include "product/metering/QNTLoudnessMeter.h"
#include "product/chain/QNT0007SidechainListen.h"
#include "vector/array/QNTArray.h"

#include <memory>
#include <vector>

/** The product's limiter: a lookahead peak limiter with input gain driven by the threshold, a
    colour (saturation) stage, optional mid/side linking, a separate key path with high-pass,
    trim and stereo linking, a two-stage gain computer acting on two complementary bands of the
    delayed audio, output and auto gain, mix, sidechain listen, loudness measurement and meter
    feeds.

    Runs mono or stereo at the host rate (os 0) or at twice the host rate for HQ mode (os 2). The
    audio is delayed by the lookahead L (about 11.6 ms: 512 samples at 44.1 kHz, 557 at 48 kHz),
    which is the reported latency. Built (allocating everything) on the thread that builds the DSP
    instance; process, reset, resetMeters and onReset run on the audio thread and allocate nothing.
*/
class QNT0007DSP : public QNTAbstractDSP
{
public:
    /** Builds the limiter for the host configuration, running at max (os, 1) times the host rate.
        Throws std::runtime_error "QNT0007DSP: the main buses must be mono or stereo" for other
        channel counts, std::bad_alloc when memory runs out.
    */
    QNT0007DSP (const HostConfig& config, unsigned os);

    ~QNT0007DSP() override;

    /** Limits one block of n frames (at most the running block size) from in to out; the
        sidechain is read only when it is present and "Sidechain Source" is External.
    */
    void process (QNTAudioBuffer<float>* in, QNTAudioBuffer<float>* out, QNTAudioBuffer<float>* sidechain, unsigned n,
                  bool hasSidechain) noexcept override;

    /** True while "Sidechain Source" is External: only then does process read the sidechain. */
    bool readsSidechain() const noexcept override;

    /** Clears the lookahead, the gain computer, the filters, smoothers and switches; the next
        block applies the current parameters without ramps. Leaves the meters alone.
    */
    void reset() override;

    /** Clears the held maximum gain reduction and the loudness readings. */
    void resetMeters() override;

    /** Clears the sidechain-listen delay when it has been used since it was last cleared. */
    void onReset() override;

    /** The lookahead L in samples at the running rate. */
    unsigned getLookahead() const noexcept { return lookahead; }

    /** The FFT length of the band split at the running rate. */
    unsigned getBandSplitLength() const noexcept { return bands.getLength(); }

    /** Lowest gain (dB, <= 0) of any channel since construction or the last resetMeters. */
    float getHeldMaximumGainReduction() const noexcept { return heldMaximumGainReduction; }

    /** The output's loudness meter. */
    const QNTLoudnessMeter& getLoudnessMeter() const noexcept { return loudness; }

    /** One channel's gain curve in dB: a lookahead peak law with ceiling -0.1 dBFS, the ratio
        factor, an attack that shortens with the overshoot and a release that follows the
        release control, the depth of reduction and the crest factor of the detector.
        detector holds offset + window + n - 1 magnitudes; state is the stage's gain in dB,
        carried between calls. Writes n values to curve and returns the last one.
    */
    double computeGainCurve (const double* detector, unsigned offset, double& state, double* curve, unsigned window,
                             double attackMs, double releaseMs, double releaseFloorMs, unsigned n) noexcept;

private:
    float value (unsigned index) const noexcept { return parameters[index].value; }
    bool changed (unsigned index) const noexcept { return parameters[index].changed; }

    void designKeyFilter() noexcept;
    void encodeMidSide (QNTAudioBuffer<double>& buffer, unsigned n) noexcept;
    void decodeMidSide (QNTAudioBuffer<double>& buffer, unsigned n) noexcept;
    void readDetector (unsigned tap, unsigned n) noexcept;
    void linkDetectors (unsigned from, unsigned n) noexcept;
    void pushSidechainMeter (unsigned n) noexcept;
    void computeGains (unsigned n) noexcept;

    /** One gain-curve pass, gathered before its per-sample loop. */
    struct GainCurveRun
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
    bool prepareGainCurve (GainCurveRun& run, QNTConsecMaxMag<double>& maximum, QNTArray<double>& log,
                           QNTConsecRms<double>& rms, const double* levels, unsigned window, double& state,
                           double* curve, double attackMs, double releaseMs, double releaseFloorMs,
                           unsigned n) noexcept;

    /** Runs the per-sample smoothing of numRuns (0 … 4) prepared passes side by side; with toGain
        the curves receive linear gains instead of dB.
    */
    void runGainCurves (GainCurveRun* runs, unsigned numRuns, unsigned n, bool toGain = false) noexcept;
    void splitAndRecombine (unsigned n) noexcept;
    void updateOutputGainTarget() noexcept;
    void pushTopBar() noexcept;
    /** The key as it is heard: the input gain taken off and mid/side decoded. */
    void renderSidechainListen (QNTAudioBuffer<double>& buffer, unsigned n) noexcept;
    unsigned detectorTap() const noexcept;

    static unsigned lookaheadFor (double runningRate, unsigned os) noexcept;
    static unsigned ringStart (const QNTCircularBuffer<double>& ring) noexcept;

    unsigned numChannels;
    unsigned lookahead;

    QNTAudioBuffer<double> work;
    QNTAudioBuffer<double> key;
    QNTAudioBuffer<double> curve1;
    QNTAudioBuffer<double> curve2;
    QNTEasingFloat<double> mix;
    bool linkActive;

    // What the last block's detector span was computed with (readDetector).
    struct DetectorHistory
    {
        bool valid = false;
        unsigned tap = 0;
        unsigned lastCount = 0;
        float sideGain = 0.0f;
        float amount = 0.0f;
        bool sideWeighted = false;
    };

    DetectorHistory detectorHistory;
    bool detectorContinues = false; // this block's span continues the last one
    // Where this block's span starts in the detector rows: spans slide along rows twice the
    // longest span and go back to the start only when the next one would run off the end.
    unsigned detectorOffset = 0;
    double* detectorSpan (unsigned channel) noexcept { return detector.getWritePointer (channel) + detectorOffset; }
    float heldMaximumGainReduction = 0.0f;
    std::vector<float> blockMinimum;
    QNTEasingFloat<double> inputGain;

    QNT0007ColourStage colour;

    QNTAudioBuffer<double> sidechainMeter;
    double stageState[2][2] = {};
    QNTAudioBuffer<double> detector;
    QNTAudioBuffer<double> linkMaximum;
    QNTCircularBuffer<double> keyRing;
    QNTCircularBuffer<double> audioRing;
    QNTEasingFloat<double> ratioBoost;
    QNT0007BandRecombiner bands;
    QNTConsecMaxMag<double> slidingMaximum;
    QNTArray<double> levelLog;
    QNTConsecRms<double> slidingRms;

    /** The window statistics of one gain-curve pass. */
    struct GainStatistics
    {
        GainStatistics (unsigned maxOutputs, unsigned maxSpan)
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

    // One set per stage and channel, so that all passes of a block can run side by side.
    std::vector<std::unique_ptr<GainStatistics>> gainStatistics;
    double ratioFactor = 1.0;

    bool midSide = true;
    QNTArray<double> linkScratch;
    QNTEasingFloat<double> midSideFade;
    QNTEasingFloat<double> sideScale;
    QNTAudioBuffer<double> linkWork;

    QNTBiquadM<double> keyHighPass;
    QNTEasingFloat<double> keyTrim;
    // One channel per main input; the output copy spreads a mono one.
    QNT0007SidechainListen listen;
    QNTEasingFloat<double> outputGain;
    QNTLoudnessMeter loudness;
};
