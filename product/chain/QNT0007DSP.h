#pragma once

#include "dsp/host/QNTAbstractDSP.h"
#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/delay/QNTCircularBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "product/bandsplit/QNT0007BandRecombiner.h"
#include "product/colour/QNT0007ColourStage.h"
#include "product/detection/QNT0007KeyDetector.h"
#include "product/detection/QNT0007MidSide.h"
#include "product/gain/QNT0007GainComputer.h"
#include "product/metering/QNTLoudnessMeter.h"
#include "product/chain/QNT0007SidechainListen.h"

/** The product's limiter: a lookahead peak limiter with input gain driven by the threshold, a
    colour (saturation) stage, optional mid/side linking, a separate key path with high-pass,
    trim and stereo linking, a two-stage gain computer acting on two complementary bands of the
    delayed audio, output and auto gain, mix, sidechain listen, loudness measurement and meter
    feeds.

    Each concern is a block of its own, which this class owns and runs in signal order: the
    colour stage (QNT0007ColourStage), the mid/side link (QNT0007MidSide), the key detector
    (QNT0007KeyDetector), the gain computer (QNT0007GainComputer), the band recombiner
    (QNT0007BandRecombiner) and sidechain listen (QNT0007SidechainListen); the input and output
    gains, the audio's lookahead ring, the meters and the loudness measurement stay here.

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

    /** True while "Sidechain Source" is External, and while "Sidechain Listen" is on or its key
        still heard: only then does process read the sidechain.
    */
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

    /** One channel's gain curve in dB under this instance's time controls: the gain computer's
        single pass (QNT0007GainComputer::computeGainCurve).
    */
    double computeGainCurve (const double* detector, unsigned offset, double& state, double* curve, unsigned window,
                             double attackMs, double releaseMs, double releaseFloorMs, unsigned n) noexcept;

private:
    float value (unsigned index) const noexcept { return parameters[index].value; }
    bool changed (unsigned index) const noexcept { return parameters[index].changed; }

    void pushSidechainMeter (unsigned n) noexcept;
    /** Hands this block's time controls to the gain computer. */
    void setGainTimes() noexcept;
    void splitAndRecombine (unsigned n) noexcept;
    void updateOutputGainTarget() noexcept;
    void pushTopBar() noexcept;
    /** The key as it is heard: the input gain taken off and mid/side decoded. */
    void renderSidechainListen (QNTAudioBuffer<double>& buffer, unsigned n) noexcept;

    static unsigned lookaheadFor (double runningRate, unsigned os) noexcept;

    unsigned numChannels;
    unsigned lookahead;

    QNTAudioBuffer<double> work;
    QNTAudioBuffer<double> key;
    // While the key is heard: the key from the source it does not come from, kept ready so that
    // a change of source fades across instead of stepping.
    QNTAudioBuffer<double> otherKey;
    bool keyExternal = false;

    float heldMaximumGainReduction = 0.0f;
    QNTEasingFloat<double> inputGain;

    QNT0007ColourStage colour;

    QNTAudioBuffer<double> sidechainMeter;
    QNTCircularBuffer<double> audioRing;
    QNT0007GainComputer gains;
    QNT0007BandRecombiner bands;

    QNT0007MidSide midSide;
    QNT0007KeyDetector detector;
    // One channel per main input; the output copy spreads a mono one.
    QNT0007SidechainListen listen;
    QNTEasingFloat<double> outputGain;
    QNTLoudnessMeter loudness;
};
