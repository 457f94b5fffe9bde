/*
 * Designs an FIR filter from per-bin dB gains and runs it in place on float audio through one of
 * two convolution engines. setup sizes every buffer and marks a load pending. setMagnitudes or
 * setResponse either designs at once or, during a fade, defers to the audio thread. Each
 * processBlock first calls update, which loads new taps into the idle engine and then either
 * crossfades to it or swaps at once. For linear phase, the fade-out gains are taken from a delay
 * line that lags the ramp by numBins samples, and the old engine runs that tail before finishFade.
 */
#include "product/colour/QNTFAMEQ.h"

#include "dsp/filters/makeKaiserWindow.h"
#include "platform/accelerate/vDSPConvert.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{
/** Magnitudes whose largest gain is below this (in dB) are treated as flat. */
constexpr double flatLimitDb = 1e-6;

/** Fade step per second of a full crossfade in 75 ms. */
constexpr double defaultFadeRate = 13.333333333333334;

// For x in [0, 1], in² + out² = 1; for example, x = 0.5 gives about 0.7071 for both.
void equalPowerGains (float const* x, float* in, float* out, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
    {
        in[i] = std::sqrt (x[i]);
        out[i] = std::sqrt (1.0f - x[i]);
    }
}
} // namespace

QNTFAMEQ<float, double>::QNTFAMEQ() = default;

QNTFAMEQ<float, double>::QNTFAMEQ (QNTAudioConfig const& config, unsigned L, bool linear, double windowScale)
{
    setup (config, L, linear, windowScale);
}

QNTFAMEQ<float, double>::~QNTFAMEQ() = default;

void QNTFAMEQ<float, double>::setup (QNTAudioConfig const& config, unsigned L, bool linear, double windowScale)
{
    // L & (L - 1) clears the lowest set bit, so 1024 passes and 1000 or 1 throws.
    if (L < 2 || (L & (L - 1)) != 0)
        throw std::runtime_error ("QNTFAMEQ::setup: filter length is not a power of two");

    if (config.blockSize == 0)
        throw std::runtime_error ("QNTFAMEQ::setup: block size is 0");

    linearPhase = linear;
    length = L;
    numBins = L / 2;
    // A negative channel count becomes 0, which leaves the audio buffers unsized below.
    numChannels = static_cast<unsigned> (std::max (config.numChannels, 0));
    blockSize = config.blockSize;
    sampleRate = config.sampleRate;

    gainIn = QNTArray<float> (blockSize, true);
    gainOut = QNTArray<float> (blockSize, true);
    bins = QNTArray<double> (L, true);
    window = QNTArray<double> (L, true);
    magnitudes = QNTArray<double> (numBins, true);
    responseFloat = QNTArray<float> (L, true);

    // The fade belongs to no resetter: reset () here completes any change itself.
    fade = std::make_unique<QNTEasingFloat<float>> (QNTAudioConfig{blockSize, sampleRate, nullptr, 1});
    fade->range = 1.0f;
    // With range 1, a full ramp takes 1 / (rate / sampleRate) seconds; at 48 kHz the step is about
    // 0.000278 per sample, so 3600 samples, or 75 ms.
    fade->maxStep = static_cast<float> (defaultFadeRate / sampleRate);
    fade->lowerBound = {0.0f, true};
    fade->upperBound = {1.0f, true};

    work = std::make_unique<QNTAudioBuffer<float>> (numChannels);
    floatBuffer = QNTAudioBuffer<float> (numChannels);

    if (numChannels > 0)
    {
        work->setSize (blockSize);
        floatBuffer.setSize (blockSize);
    }

    // Sized here so process can point at sub-blocks without allocating.
    chunk.assign (numChannels, nullptr);

    convolverA = std::make_unique<QNTPartitionedConvolver> (numChannels, L);
    convolverB = std::make_unique<QNTPartitionedConvolver> (numChannels, L);
    // Taps that fit one FFT partition run in the time domain, alongside the partitioned engines.
    useDirect = L <= QNTPartitionedConvolver::fftSize;
    directA.reset();
    directB.reset();

    if (useDirect)
    {
        directA = std::make_unique<QNTDirectConvolver> (numChannels, blockSize, L);
        directB = std::make_unique<QNTDirectConvolver> (numChannels, blockSize, L);
    }

    response = std::make_unique<QNTImpulseResponse> (L);
    // A linear-phase identity is an impulse at L / 2, so it delays as much as any designed
    // linear-phase response.
    response->setUnitImpulse (linearPhase ? numBins : 0);

    // For example, windowScale 1 and L = 1024 give beta 60 for minimum phase and 30 for linear
    // phase.
    const double beta = windowScale * 61440.0 / L * (linearPhase ? 0.5 : 1.0);
    makeKaiserWindow (window.data(), L, !linearPhase, beta);

    designer = std::make_unique<QNTFIRDesigner>();
    designer->setup (&sampleRate, L, linearPhase ? 1u : QNTFIRDesigner::minimumPhase);

    fadeDelay.reset();

    if (linearPhase)
    {
        fadeDelay = std::make_unique<QNTCircularBuffer<float>> (1, blockSize + L, false);
        // The numBins leading zeros make gains read back later lag the positions written by
        // numBins samples.
        fadeDelay->writeValue (numBins, 0.0f);
    }

    silenceThreshold = -144.4944f;
    designPending = false;
    // The first processBlock loads the unit impulse into the idle engine and, because firstBlock
    // is set, swaps to it without a fade.
    loadPending = true;
    fading = false;
    fadeEnded = false;
    activeIsA = true;
    firstBlock = true;
    identityA = identityB = true;
    tailCounter = 0;
}

void QNTFAMEQ<float, double>::setFadeTime (float ms)
{
    fade->range = 1.0f;
    // A time of 0 makes the step infinite, so the fade jumps. For example, 50 ms at 48 kHz gives
    // about 0.000417 per sample, or 2400 samples.
    fade->maxStep = ms == 0.0f ? std::numeric_limits<float>::infinity()
                               : static_cast<float> (1000.0 / static_cast<double> (ms) / sampleRate);
}

void QNTFAMEQ<float, double>::getBinFrequencies (double* out) const
{
    // For example, L = 1024 at 48 kHz puts bin 1 at 46.875 Hz.
    for (unsigned k = 0; k < numBins; ++k)
        out[k] = k * sampleRate / length;
}

void QNTFAMEQ<float, double>::setMagnitudes (double const* gainsDb)
{
    if (gainsDb != nullptr)
        std::copy (gainsDb, gainsDb + numBins, magnitudes.data());
    else
        magnitudes.clear();

    // The engines are busy while a fade runs, so update designs once that fade has finished.
    if (fading)
        designPending = true;
    else
        design();
}

void QNTFAMEQ<float, double>::setResponse (double* frequencies, double const* gainsDb, unsigned count)
{
    // No breakpoints means a flat 0 dB response.
    if (count == 0)
    {
        setMagnitudes (nullptr);
        return;
    }

    const double nyquist = sampleRate / 2.0;

    for (unsigned i = 0; i < count; ++i)
        frequencies[i] = std::clamp (frequencies[i], 1.0, nyquist);

    const double lowest = frequencies[0];
    const double highest = frequencies[count - 1];
    unsigned hi = 0;

    for (unsigned i = 0; i < numBins; ++i)
    {
        // Bin i sits at i / (numBins - 1) of Nyquist, floored at 1 Hz so the logarithms stay
        // finite; 512 bins at 48 kHz put bin 511 at 24000 Hz.
        const double position = numBins > 1 ? double (i) / double (numBins - 1) : 0.0;
        const double f = std::max (position * nyquist, 1.0);

        // Outside the breakpoints, the nearest end gain is held.
        if (f <= lowest)
        {
            bins[i] = gainsDb[0];
            continue;
        }

        if (f > highest)
        {
            bins[i] = gainsDb[count - 1];
            continue;
        }

        // Because f rises with i, hi only moves forward, which needs ascending frequencies. Since
        // f > frequencies[0] and f ≤ highest, hi stays in 1 … count - 1, so lo is valid.
        while (frequencies[hi] < f)
            ++hi;

        const unsigned lo = hi - 1;
        // For example, with 0 dB at 100 Hz and 12 dB at 1000 Hz, f = 316.2 Hz gives v ≈ 0.5 and
        // about 6 dB.
        const double v =
            (std::log (f) - std::log (frequencies[lo])) / (std::log (frequencies[hi]) - std::log (frequencies[lo]));
        bins[i] = v * gainsDb[hi] + (1.0 - v) * gainsDb[lo];
    }

    // bins serves as scratch here; setMagnitudes copies it into magnitudes before design
    // overwrites bins with taps.
    setMagnitudes (bins.data());
}

void QNTFAMEQ<float, double>::design() noexcept
{
    double largest = 0.0;

    for (unsigned k = 0; k < numBins; ++k)
        largest = std::max (largest, std::abs (magnitudes[k]));

    // Gains all within 1e-6 dB of 0 produce the same impulse that setup places.
    if (largest < flatLimitDb)
    {
        response->setUnitImpulse (linearPhase ? numBins : 0);
    }
    else
    {
        // Gains are clipped to ±300 dB on their way into the designer.
        vQNT_simd->vClip (magnitudes.data(), -300.0, 300.0, designer->getMagnitudes(), numBins);
        // The designer writes L taps into bins, which are then windowed and converted to float.
        designer->design (bins.data(), true);
        vQNT_simd->vMul (window.data(), bins.data(), length);

        for (unsigned i = 0; i < length; ++i)
            responseFloat[i] = static_cast<float> (bins[i]);

        response->setTaps (responseFloat.data(), length);
    }

    designPending = false;
    loadPending = true;
}

void QNTFAMEQ<float, double>::loadEngine (bool engineA) noexcept
{
    const bool identity = response->isIdentity();
    (engineA ? identityA : identityB) = identity;

    if (useDirect)
    {
        (engineA ? directA : directB)->load (response->getTaps(), response->getLength());
        return;
    }

    auto& convolver = engineA ? convolverA : convolverB;
    convolver->clear();

    // A linear-phase identity is still loaded, because it must delay like its partner.
    if (identity && !linearPhase)
        convolver->markEmpty();
    else
        convolver->load (response->getTaps(), response->getLength(), silenceThreshold);
}

bool QNTFAMEQ<float, double>::runEngine (bool engineA, float* const* channels, unsigned numFrames) noexcept
{
    // A minimum-phase identity leaves the channels untouched, and false reports that nothing ran.
    if ((engineA ? identityA : identityB) && !linearPhase)
        return false;

    if (useDirect)
        (engineA ? directA : directB)->process (channels, numFrames);
    else
        (engineA ? convolverA : convolverB)->process (channels, numFrames);

    return true;
}

void QNTFAMEQ<float, double>::update (bool withFade) noexcept
{
    // Runs a design that was deferred during the previous fade.
    if (designPending && !fading)
        design();

    // Nothing is done when there is nothing new to load, or while a fade still uses both engines.
    if (!loadPending || fading)
        return;

    loadEngine (!activeIsA);

    if (withFade)
    {
        // activeIsA keeps naming the outgoing engine until finishFade.
        fade->jumpTo (0.0f);
        fade->setTarget (1.0f, 0.25f);
        fading = true;
        fadeEnded = false;
    }
    else
    {
        fade->jumpTo (1.0f);
        activeIsA = !activeIsA;
        fading = false;
    }

    // Restarts the gain delay with its numBins lag and its tail count at 0.
    if (linearPhase)
    {
        fadeDelay->clear();
        fadeDelay->writeValue (numBins, 0.0f);
        tailCounter = 0;
    }

    loadPending = false;
}

void QNTFAMEQ<float, double>::finishFade() noexcept
{
    activeIsA = !activeIsA;
    fading = false;
    fadeEnded = false;
}

void QNTFAMEQ<float, double>::reset()
{
    // Before setup, length is 0 and there is nothing to reset.
    if (length == 0)
        return;

    // Nothing is left to fade from once the history is gone: the incoming response takes over.
    if (fading)
    {
        fade->jumpTo (1.0f);
        finishFade();
    }

    // Loads any pending response without a fade.
    update (false);

    if (useDirect)
        (activeIsA ? directA : directB)->clear();

    convolverA->clear();
    convolverB->clear();
}

bool QNTFAMEQ<float, double>::processBlock (float* const* channels, unsigned n) noexcept
{
    // The very first block swaps in without a fade.
    update (!firstBlock);
    firstBlock = false;

    if (!fading)
        return runEngine (activeIsA, channels, n);

    // Fills x with the ramp position of each sample.
    fade->process (n);
    float const* x = fade->getBuffer();
    float* in = gainIn.data();
    float* out = gainOut.data();

    if (linearPhase)
        fadeDelay->write (&x, 0, n);

    equalPowerGains (x, in, out, n);

    float* const* old = work->getArrayOfWritePointers();

    for (unsigned c = 0; c < numChannels; ++c)
    {
        // old receives the fade-out copy for the outgoing engine, while the channels are scaled by
        // the fade-in gain for the incoming one.
        vQNT_simd->vMul (channels[c], out, old[c], n);
        vQNT_simd->vMul (in, channels[c], n);
    }

    runEngine (activeIsA, old, n);
    runEngine (!activeIsA, channels, n);

    // Both filters of a linear-phase pair delay by half their length: so must the output gains.
    if (linearPhase)
    {
        float const* delayed = fadeDelay->getChannel (0) + fadeDelay->getReadPosition();
        equalPowerGains (delayed, in, out, n);
        fadeDelay->consume (n);
    }

    for (unsigned c = 0; c < numChannels; ++c)
        vQNT_simd->vMulMulAdd (channels[c], in, old[c], out, channels[c], n);

    const bool rampDone = !fade->isRamping() || fade->getRampPosition() >= fade->getRampLength();

    if (rampDone)
    {
        // For linear phase, the old engine keeps running until the delayed gains have finished.
        // For example, with numBins 512 and blocks of 256, that is the ramp's final block, then
        // two more blocks.
        if (!linearPhase)
        {
            finishFade();
        }
        else if (!fadeEnded)
        {
            // Counting starts after the block the ramp ended in, so the delayed gains reach
            // their end before the old engine stops.
            fadeEnded = true;
        }
        else
        {
            tailCounter += n;

            if (tailCounter >= numBins)
                finishFade();
        }
    }

    return true;
}

bool QNTFAMEQ<float, double>::process (QNTAudioBuffer<float>& buffer, unsigned numFrames) noexcept
{
    // A buffer with too few channels is left alone.
    if (length == 0 || buffer.getNumChannels() < numChannels)
        return false;

    if (numFrames <= blockSize)
        return processBlock (buffer.getArrayOfWritePointers(), numFrames);

    bool ran = false;

    for (unsigned done = 0; done < numFrames;)
    {
        const unsigned n = std::min (numFrames - done, blockSize);

        for (unsigned c = 0; c < numChannels; ++c)
            chunk[c] = buffer.getWritePointer (c) + done;

        // processBlock is written first so the || never skips it once ran is true.
        ran = processBlock (chunk.data(), n) || ran;
        done += n;
    }

    return ran;
}

bool QNTFAMEQ<float, double>::process (QNTAudioBuffer<double>& buffer, unsigned numFrames) noexcept
{
    const unsigned sources = buffer.getNumChannels();

    if (length == 0 || sources == 0)
        return false;

    bool ran = false;

    // The loop makes one pass even for 0 frames, so update still runs.
    for (unsigned done = 0; done < numFrames || (numFrames == 0 && done == 0);)
    {
        const unsigned n = std::min (numFrames - done, blockSize);

        for (unsigned c = 0; c < numChannels; ++c)
        {
            // A mono source feeds every channel, and any channel beyond the source count reuses
            // the last source.
            double const* src = buffer.getReadPointer (sources == 1 ? 0 : std::min (c, sources - 1)) + done;
            vDSP_vdpsp (src, 1, floatBuffer.getWritePointer (c), 1, n);
        }

        // Results are copied back only when something ran, and only into channels the buffer has.
        if (processBlock (floatBuffer.getArrayOfWritePointers(), n))
        {
            ran = true;

            for (unsigned c = 0; c < std::min (numChannels, sources); ++c)
                vDSP_vspdp (floatBuffer.getReadPointer (c), 1, buffer.getWritePointer (c) + done, 1, n);
        }

        // Ends the single pass made for 0 frames.
        if (n == 0)
            break;

        done += n;
    }

    return ran;
}
