#pragma once

#include "dsp/delay/QNTCircularBuffer.h"
#include "dsp/smoothing/QNTEasingFloat.h"
#include "dsp/filters/QNTFIRDesigner.h"
#include "product/bandsplit/QNTDirectConvolver.h"
#include "product/colour/QNTFAMEQBase.h"
#include "product/bandsplit/QNTImpulseResponse.h"
#include "product/bandsplit/QNTPartitionedConvolver.h"

#include <memory>
#include <vector>

template <typename Sample, typename Coeff> class QNTFAMEQ;

/** Equaliser of arbitrary magnitude response, running in float with design data in double.

    The owner gives a gain in dB per bin (or breakpoints spread over the bins); the block designs
    an L-tap FIR filter of that magnitude (linear or minimum phase), windows it and runs it with
    zero-latency convolution: in the time domain for L ≤ 256, else partitioned by FFT. A new
    response goes to the idle one of two engines and is reached by an equal-power crossfade (for
    linear phase the output gains follow the filters' delay of L / 2 samples). An all-0 dB
    minimum-phase response costs nothing. Constructed and designed on a set-up thread; process
    and reset on the audio thread (a design deferred during a fade then runs there too).
*/
template <> class QNTFAMEQ<float, double> : public QNTFAMEQBase<double>
{
public:
    /** Unusable until setup. */
    QNTFAMEQ();

    /** Constructs and sets up in one step. */
    QNTFAMEQ (QNTAudioConfig const& config, unsigned L, bool linearPhase, double windowScale);

    ~QNTFAMEQ() override;

    void setup (QNTAudioConfig const& config, unsigned L, bool linearPhase, double windowScale) override;
    void reset() override;
    void setFadeTime (float ms) override;
    unsigned getNumBins() const override { return numBins; }
    void getBinFrequencies (double* out) const override;
    void setMagnitudes (double const* gainsDb) override;
    void setResponse (double* frequencies, double const* gainsDb, unsigned count) override;

    /** Filters numFrames frames of the set-up channels in place (a buffer with fewer channels is
        left alone and false returned). False also when the active response is the all-0 dB
        minimum-phase identity: nothing ran.
    */
    bool process (QNTAudioBuffer<float>& buffer, unsigned numFrames) noexcept override;
    bool process (QNTAudioBuffer<double>& buffer, unsigned numFrames) noexcept override;

    /** dB below the response's peak under which an FFT partition is skipped; takes effect at the
        next load. 20·log10 (2^−24) after setup.
    */
    float silenceThreshold = -144.4944f;

    /** True while two engines run (a crossfade, plus its delayed tail for linear phase). */
    bool isFading() const noexcept { return fading; }

private:
    bool processBlock (float* const* channels, unsigned numFrames) noexcept;
    void update (bool withFade) noexcept;
    void design() noexcept;
    void loadEngine (bool engineA) noexcept;
    bool runEngine (bool engineA, float* const* channels, unsigned numFrames) noexcept;
    void finishFade() noexcept;

    unsigned numChannels = 0;
    unsigned blockSize = 0;
    double sampleRate = 0.0;
    QNTArray<float> gainIn;
    std::unique_ptr<QNTEasingFloat<float>> fade;
    std::unique_ptr<QNTAudioBuffer<float>> work;
    QNTAudioBuffer<float> floatBuffer;
    std::vector<float*> chunk;
    std::unique_ptr<QNTPartitionedConvolver> convolverA, convolverB;
    std::unique_ptr<QNTDirectConvolver> directA, directB;
    std::unique_ptr<QNTImpulseResponse> response;
    bool designPending = false;
    bool loadPending = false;
    bool fading = false;
    bool activeIsA = true;
    bool linearPhase = false;
    bool firstBlock = true;
    bool useDirect = false;
    bool identityA = true;
    bool identityB = true;
    bool fadeEnded = false;
    unsigned tailCounter = 0;
    QNTArray<double> bins;
    QNTArray<double> magnitudes;
    QNTArray<double> window;
    QNTArray<float> responseFloat;
    unsigned length = 0;
    unsigned numBins = 0;
    std::unique_ptr<QNTFIRDesigner> designer;
    QNTArray<float> gainOut;
    std::unique_ptr<QNTCircularBuffer<float>> fadeDelay;
};
