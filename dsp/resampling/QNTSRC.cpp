#include "dsp/resampling/QNTSRC.h"

#include "dsp/filters/QNTFIRDesigner.h"
#include "dsp/resampling/QNTSRCKernels.h"
#include "dsp/filters/makeKaiserWindow.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/frontend/complex/vQNT_ComplexLayout.h"
#include "vector/frontend/complex/vQNT_Convolution.h"
#include "vector/frontend/elementwise/vQNT_Copy.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace
{
struct Preset
{
    double attenuation;
    double pass;
    double stop;
};

// Pass and stop are fractions of the lower rate's Nyquist frequency.
Preset presetFor (int quality, double lowerRate)
{
    switch (quality)
    {
        case 0:
            return {132.0, std::clamp (40000.0 / lowerRate * 0.9771, 0.75, 0.9), 1.02};
        case 1:
            return {120.0, std::clamp (38000.0 / lowerRate * 0.9771, 0.75, 0.9), 1.02};
        case 2:
            return {162.0, 0.93, 1.02};
        case 3:
            return {168.0, 0.93, 1.01};
        case 4:
            return {186.0, 0.93, 1.01};
        case 5:
            return {192.0, 0.93, 0.997};
        case 6:
            return {120.0, 0.9070294784580499, 1.09297052154195};
        case 7:
            return {100.0, 0.4985, 1.02};
        case 8:
            return {100.0, 10000.0 / (lowerRate * 0.5), 1.02};
        default:
            return {162.0, 0.93, 1.02};
    }
}

double checkedRate (double rate, const char* error)
{
    // NaN and infinity fail too: both would turn into meaningless integer rates below.
    if (!(rate >= 8000.0) || !(rate < 4.0e9))
        throw std::runtime_error (error);

    return std::floor (rate);
}

unsigned ceilToUnsigned (double x) { return static_cast<unsigned> (std::ceil (x)); }

// Float to double is exact, and double to float rounds as every conversion of the vector library
// does (to nearest under the thread's mode): a plain loop, which the compiler runs on whole
// vectors, gives the same values as the library's strided conversion at a fraction of its cost.
template <typename From, typename To> void convert (const From* __restrict src, To* __restrict dst, unsigned n) noexcept
{
    if constexpr (std::is_same_v<From, To>)
        std::copy (src, src + n, dst);
    else
        for (unsigned i = 0; i < n; ++i)
            dst[i] = static_cast<To> (src[i]);
}

} // namespace

template <typename T> QNTSRC<T>::QNTSRC() = default;

template <typename T> QNTSRC<T>::~QNTSRC() = default;

template <typename T>
int QNTSRC<T>::setup (unsigned* maxIn, unsigned* maxOut, unsigned numChannels, int quality, int newPhaseMode,
                      double newSourceRate, double newDestRate)
{
    channels = numChannels;

    if (mSetupSuccess)
        throw std::runtime_error ("QNTSRC: can't call setup twice");

    // Neither limit would leave nothing to size the buffers by; it is refused like both.
    if ((maxIn == nullptr) == (maxOut == nullptr))
        return 1;

    sourceRate = checkedRate (newSourceRate, "QNTSRC: source Sr is out of bounds");
    destRate = checkedRate (newDestRate, "QNTSRC: dest Sr is out of bounds");

    const double r = destRate / sourceRate;

    if (r == 1.0)
    {
        mode = passThrough;
        fractional = false;
        ratio = 1.0;
        maxInputFrames = requestedOutputFrames = outputCapacity = maxIn != nullptr ? *maxIn : *maxOut;
        mSetupSuccess = true;
        return 0;
    }

    mode = r > 1.0 ? up : down;
    ratio = r > 1.0 ? r : 1.0 / r;
    fractional = ratio != std::floor (ratio);

    if (fractional)
    {
        const auto g = std::gcd (static_cast<std::uint64_t> (sourceRate), static_cast<std::uint64_t> (destRate));
        upFactor = static_cast<unsigned> (std::round (destRate / static_cast<double> (g)));
        downFactor = static_cast<unsigned> (std::round (sourceRate / static_cast<double> (g)));
    }
    else
    {
        upFactor = mode == up ? static_cast<unsigned> (ratio) : 1u;
        downFactor = mode == down ? static_cast<unsigned> (ratio) : 1u;
    }

    phaseMode = newPhaseMode;
    designFilter (quality);
    allocate (maxIn, maxOut);
    mSetupSuccess = true;
    return 0;
}

template <typename T> void QNTSRC<T>::designFilter (int quality)
{
    const auto preset = presetFor (quality, std::min (sourceRate, destRate));
    const auto integerRatio = static_cast<unsigned> (ratio);
    const double g = fractional ? static_cast<double> (std::max (upFactor, downFactor)) : ratio;
    const double h = fractional ? static_cast<double> (downFactor) : static_cast<double> (integerRatio);

    attenuation = preset.attenuation + (phaseMode == 1 ? 12.0 : 0.0);
    cutoff = (preset.pass + preset.stop) / g * 0.5;

    // Kaiser's length estimate for a transition from the cutoff to stop / g, rounded up to a
    // multiple of 2h plus one so that every polyphase branch and the centre tap line up.
    const double length = (attenuation - 7.95) / 14.357078426905355 / (preset.stop / g - cutoff) / (2.0 * h);
    numTaps = static_cast<unsigned> (std::ceil (length) * 2.0 * h) + 1;
    beta = 0.1102 * (attenuation - 8.7);

    std::vector<double> design (numTaps);
    std::vector<double> window (numTaps);
    makeKaiserWindow (window.data(), numTaps, false, beta);

    const auto centre = static_cast<double> (numTaps / 2);

    for (unsigned n = 0; n < numTaps; ++n)
    {
        const double t = std::numbers::pi * cutoff * (static_cast<double> (n) - centre);
        design[n] = (t == 0.0 ? cutoff : cutoff * std::sin (t) / t) * window[n];
    }

    if (phaseMode == 1)
        QNTFIRDesigner::makeMinimumPhase (design.data(), numTaps);

    std::reverse (design.begin(), design.end());

    const double sum = std::accumulate (design.begin(), design.end(), 0.0);
    const double gain = fractional ? static_cast<double> (upFactor) : (mode == up ? ratio : 1.0);

    taps = QNTArray<T> (numTaps, true);

    for (unsigned n = 0; n < numTaps; ++n)
    {
        double tap = design[n] / sum;

        if (gain != 1.0)
            tap *= gain;

        taps[n] = static_cast<T> (tap);
    }
}

template <typename T> void QNTSRC<T>::allocate (unsigned* maxIn, unsigned* maxOut)
{
    const unsigned ceilRatio = ceilToUnsigned (ratio);
    const unsigned extra = fractional ? ceilRatio : 0u;

    if (mode == up)
    {
        if (maxIn != nullptr)
        {
            maxInputFrames = *maxIn;
            requestedOutputFrames = extra + static_cast<unsigned> (static_cast<double> (*maxIn) * ratio);
        }
        else
        {
            maxInputFrames = ceilToUnsigned (static_cast<double> (*maxOut + extra) / ratio);
            requestedOutputFrames = *maxOut;
        }
    }
    else
    {
        if (maxIn != nullptr)
        {
            maxInputFrames = *maxIn;
            requestedOutputFrames = ceilToUnsigned (static_cast<double> (extra + *maxIn) / ratio);
        }
        else
        {
            maxInputFrames = extra + static_cast<unsigned> (static_cast<double> (*maxOut) * ratio);
            requestedOutputFrames = *maxOut;
        }
    }

    // The history kept in the ring is what makes each converter delay by exactly its stated
    // latency: (N - 1) / ratio input samples up, N - 1 down (one more, as a plain ceil (N / ratio)
    // or N would give, shifts the output by a whole or half sample).
    if (fractional)
        polyphaseLength = numTaps / upFactor;
    else if (mode == up)
        polyphaseLength = (numTaps - 1) / upFactor;
    else
        polyphaseLength = numTaps - 1;

    outputCapacity = ceilRatio + requestedOutputFrames;

    inputStage = QNTAudioBuffer<T> (channels);
    inputStage.setSize (std::max (maxInputFrames, 1u));
    outputStage = QNTAudioBuffer<T> (channels);
    outputStage.setSize (std::max (outputCapacity, 1u));
    mSourceCirc =
        std::make_unique<QNTCircularBuffer<T>> (channels, polyphaseLength + maxInputFrames + ceilRatio, false);

    if (fractional)
        phaseTaps = QNTArray<T> (numTaps / upFactor + 1, true);

    const unsigned factor = mode == up ? upFactor : downFactor;
    symmetricTwoPhase =
        !fractional && factor == 2 && numTaps % 2 == 1 &&
        std::equal (taps.data(), taps.data() + numTaps / 2, std::reverse_iterator (taps.data() + numTaps));

    if (symmetricTwoPhase)
    {
        evenTaps = QNTArray<T> (numTaps / 2 + 1, true);
        oddTaps = QNTArray<T> (std::max (numTaps / 2, 1u), true);

        evenTapsSpread = QNTArray<T> (4 * (numTaps / 2 + 1), true);
        oddTapsSpread = QNTArray<T> (4 * std::max (numTaps / 2, 1u), true);

        for (unsigned n = 0; n < numTaps; ++n)
        {
            (n % 2 == 0 ? evenTaps[n / 2] : oddTaps[n / 2]) = taps[n];
            T* spread = (n % 2 == 0 ? evenTapsSpread.data() : oddTapsSpread.data()) + 4 * (n / 2);
            std::fill (spread, spread + 4, taps[n]);
        }

        // Up: one output of each branch per input sample; down: the ring's samples split by parity.
        const unsigned rowLength = std::max (outputCapacity / 2, mSourceCirc->getCapacity() / 2) + 2;
        evenRow = QNTArray<T> (rowLength, true);
        oddRow = QNTArray<T> (rowLength, true);
    }
    else if (mode == up && !fractional)
    {
        convolver = std::make_unique<QNTFFTConvolver<T>> (taps.data(), numTaps);
        stuffed = QNTArray<T> (outputCapacity + numTaps - 1, true);
    }

    prime();
}

template <typename T> void QNTSRC<T>::prime() noexcept
{
    mSourceCirc->clear();
    mSourceCirc->writeValue (polyphaseLength, T (0));
    inputPosition = outputPosition = 0;
}

template <typename T> void QNTSRC<T>::reset() noexcept
{
    if (mSetupSuccess && mode != passThrough)
        prime();
}

template <typename T> double QNTSRC<T>::latency() const noexcept
{
    if (!mSetupSuccess || mode == passThrough || phaseMode == 1)
        return 0.0;

    const double half = static_cast<double> (numTaps - 1) / 2.0;

    if (fractional)
        return half / static_cast<double> (downFactor);

    return mode == up ? half : half / ratio;
}

template <typename T> bool QNTSRC<T>::appendInput (const QNTAudioBuffer<float>& input, unsigned frames) noexcept
{
    const auto inChannels = input.getNumChannels();

    for (unsigned c = 0; c < channels; ++c)
    {
        auto* stage = inputStage.getWritePointer (c);

        if (inChannels == 1 || c < inChannels)
            convert (input.getReadPointer (inChannels == 1 ? 0 : c), stage, frames);
        else
            std::fill (stage, stage + frames, T (0));
    }

    return mSourceCirc->write (inputStage.getArrayOfReadPointers(), 0, frames);
}

template <typename T> void QNTSRC<T>::writeOutput (QNTAudioBuffer<float>& output, unsigned frames) noexcept
{
    const auto outChannels = output.getNumChannels();

    for (unsigned c = 0; c < outChannels; ++c)
    {
        if (channels == 1 || c < channels)
            convert (outputStage.getReadPointer (channels == 1 ? 0 : c), output.getWritePointer (c), frames);
    }
}

template <typename T>
void QNTSRC<T>::processSrc (const QNTAudioBuffer<float>* input, unsigned frames, QNTAudioBuffer<float>* output,
                            unsigned* outFrames) noexcept
{
    *outFrames = 0;

    // The audio thread must not throw: what set-up sized is all a call can use, and within those
    // sizes the ring always has room and the output always fits (the ring drains back to the
    // polyphase length on every call).
    if (!mSetupSuccess)
        return;

    frames = std::min (frames, maxInputFrames);

    if (mode == passThrough)
    {
        *outFrames = frames;

        if (input != output)
            output->copyFrom (*input, frames);

        return;
    }

    if (!appendInput (*input, frames))
        return;

    unsigned produced = 0;

    if (upsTwoPhaseIntoOutput())
    {
        *outFrames = processUpInto (*output);
        return;
    }

    if (fractional)
        produced = processFractional (true);
    else if (mode == up)
        produced = processUp (true);
    else
        produced = processDown (true);

    writeOutput (*output, produced);
    *outFrames = produced;
}

template <typename T> void QNTSRC<T>::skipSrc (const QNTAudioBuffer<float>* input, unsigned frames) noexcept
{
    if (!mSetupSuccess || mode == passThrough || input == nullptr)
        return;

    frames = std::min (frames, maxInputFrames);

    if (!appendInput (*input, frames))
        return;

    if (fractional)
        processFractional (false);
    else if (mode == up)
        processUp (false);
    else
        processDown (false);
}

template <typename T> unsigned QNTSRC<T>::processUp (bool render) noexcept
{
    const auto held = mSourceCirc->getFill();

    if (held <= polyphaseLength)
        return 0;

    const auto factor = upFactor;
    const auto produced = std::min ((held - polyphaseLength) * factor, outputCapacity - outputCapacity % factor);
    const auto used = std::min (held, (produced + numTaps - 1) / factor);
    const auto readPosition = mSourceCirc->getReadPosition();

    for (unsigned c = 0; render && symmetricTwoPhase && c < channels; ++c)
    {
        // Output 2m is the even branch over input m onwards, output 2m + 1 the odd branch over
        // input m + 1 onwards (the zero-stuffed samples drop out of both).
        const T* x = mSourceCirc->getChannel (c) + readPosition;
        const unsigned half = produced / 2;
        vQNT_vSymmetricFir (x, evenTaps.data(), numTaps / 2 + 1, evenRow.data(), half, false);
        vQNT_vSymmetricFir (x + 1, oddTaps.data(), numTaps / 2, oddRow.data(), half, false);
        vQNT_vRealToComplex (evenRow.data(), oddRow.data(),
                             reinterpret_cast<QNTComplex<T>*> (outputStage.getWritePointer (c)), half);
    }

    for (unsigned c = 0; render && !symmetricTwoPhase && c < channels; ++c)
    {
        // Only every factor-th entry is ever written, so the others stay zero from allocation.
        vQNT_vCopy (mSourceCirc->getChannel (c) + readPosition, 1u, stuffed.data(), factor, used);
        convolver->convolve (stuffed.data(), outputStage.getWritePointer (c), produced);
    }

    mSourceCirc->consume (std::min (held, produced / factor));
    return produced;
}

template <typename T> bool QNTSRC<T>::upsTwoPhaseIntoOutput() const noexcept
{
    // The forms match the vector library's classes of level 5 (rounded twice) and 8 and up (fused);
    // the AVX classes of level 7 come in both roundings, so they keep the library's own kernel.
    if constexpr (std::is_same_v<T, double>)
    {
        const int level = vQNT_heldLevel();
        return mode == up && symmetricTwoPhase && (numTaps / 2) % 2 == 0 && (level == 5 || level >= 8);
    }
    else
    {
        return false;
    }
}

template <typename T> bool QNTSRC<T>::downsTwoPhaseInOnePass() const noexcept
{
    // As for the up-sampler: forms for the classes of level 5 and of 8 and up.
    if constexpr (std::is_same_v<T, double>)
    {
        const int level = vQNT_heldLevel();
        return symmetricTwoPhase && (numTaps / 2) % 2 == 0 && (level == 5 || level >= 8);
    }
    else
    {
        return false;
    }
}

template <typename T> unsigned QNTSRC<T>::processUpInto (QNTAudioBuffer<float>& output) noexcept
{
    const auto held = mSourceCirc->getFill();

    if (held <= polyphaseLength)
        return 0;

    const auto produced = std::min ((held - polyphaseLength) * 2, outputCapacity - outputCapacity % 2);
    const auto readPosition = mSourceCirc->getReadPosition();
    const unsigned half = produced / 2;
    const unsigned pairs = numTaps / 4;
    const bool avx2 = vQNT_heldLevel() >= 8;
    const auto outChannels = output.getNumChannels();

    if constexpr (std::is_same_v<T, double>)
    {
        for (unsigned c = 0; c < channels; ++c)
        {
            // The branches straight from the ring, then as floats into every output channel this
            // channel feeds (each one its own when the channel counts match, all of them from a
            // one-channel converter): no interleaved copy in between.
            const T* x = mSourceCirc->getChannel (c) + readPosition;

            if (avx2)
                QNTSRCKernels::upTwoPhaseAVX2 (x, evenTapsSpread.data(), oddTapsSpread.data(), pairs, evenRow.data(),
                                               oddRow.data(), half);
            else
                QNTSRCKernels::upTwoPhaseSSE41 (x, evenTapsSpread.data(), oddTapsSpread.data(), pairs, evenRow.data(),
                                                oddRow.data(), half);

            for (unsigned o = 0; o < outChannels; ++o)
            {
                if (channels != 1 && o != c)
                    continue;

                if (avx2)
                    QNTSRCKernels::interleaveAVX2 (evenRow.data(), oddRow.data(), output.getWritePointer (o), half);
                else
                    QNTSRCKernels::interleaveSSE41 (evenRow.data(), oddRow.data(), output.getWritePointer (o), half);
            }
        }
    }

    mSourceCirc->consume (std::min (held, produced / 2));
    return produced;
}

template <typename T> unsigned QNTSRC<T>::processDown (bool render) noexcept
{
    const auto held = mSourceCirc->getFill();

    if (held < numTaps)
        return 0;

    // Every output whose taps are all in the ring; together with the N - 1 samples of history
    // this keeps n outputs per n x ratio inputs from the first call on.
    const auto factor = downFactor;
    const auto produced = (held - numTaps) / factor + 1;
    const auto readPosition = mSourceCirc->getReadPosition();
    unsigned c = render ? 0u : channels;

    for (; symmetricTwoPhase && c < channels; ++c)
    {
        // Output n is the even branch over the even samples from 2n plus the odd branch over the
        // odd samples from 2n + 1. The rows hold one sample past the last output's even window
        // when the ring ends there, so that sample is split off by hand.
        const T* x = mSourceCirc->getChannel (c) + readPosition;
        const unsigned rowLength = produced + numTaps / 2;
        vQNT_vComplexToReal (x, evenRow.data(), oddRow.data(), rowLength - 1);
        evenRow[rowLength - 1] = x[2 * (rowLength - 1)];
        T* out = outputStage.getWritePointer (c);

        if (downsTwoPhaseInOnePass())
        {
            if constexpr (std::is_same_v<T, double>)
            {
                if (vQNT_heldLevel() >= 8)
                    QNTSRCKernels::downTwoPhaseAVX2 (evenRow.data(), oddRow.data(), evenTapsSpread.data(),
                                                     oddTapsSpread.data(), numTaps / 4, out, produced);
                else
                    QNTSRCKernels::downTwoPhaseSSE41 (evenRow.data(), oddRow.data(), evenTapsSpread.data(),
                                                      oddTapsSpread.data(), numTaps / 4, out, produced);
            }
        }
        else
        {
            vQNT_vSymmetricFir (evenRow.data(), evenTaps.data(), numTaps / 2 + 1, out, produced, false);
            vQNT_vSymmetricFir (oddRow.data(), oddTaps.data(), numTaps / 2, out, produced, true);
        }
    }

    for (; c + 1 < channels; c += 2)
        vQNT_simd->vDownsample2 (mSourceCirc->getChannel (c) + readPosition,
                                 mSourceCirc->getChannel (c + 1) + readPosition, static_cast<int> (factor), taps.data(),
                                 numTaps, outputStage.getWritePointer (c), outputStage.getWritePointer (c + 1),
                                 produced);

    for (; c < channels; ++c)
        vQNT_simd->vDownsample (mSourceCirc->getChannel (c) + readPosition, static_cast<int> (factor), taps.data(),
                                numTaps, outputStage.getWritePointer (c), produced);

    mSourceCirc->consume (std::min (held, factor * produced));
    return produced;
}

template <typename T> unsigned QNTSRC<T>::processFractional (bool render) noexcept
{
    const auto held = static_cast<std::int64_t> (mSourceCirc->getFill());
    const auto L = static_cast<std::int64_t> (upFactor);
    const auto M = static_cast<std::int64_t> (downFactor);
    const auto N = static_cast<std::int64_t> (numTaps);
    const auto P = inputPosition;
    const auto Q = outputPosition;

    const auto numerator = L * P + L * held - N - M * Q;

    if (numerator <= 0)
        return 0;

    const auto d = std::min ((numerator + M - 1) / M, static_cast<std::int64_t> (outputCapacity));
    const auto readPosition = mSourceCirc->getReadPosition();

    for (std::int64_t phase = 0; render && phase < std::min (L, d); ++phase)
    {
        const auto first = Q + phase;
        const auto v = (first * M + L - 1) / L;
        const auto u = L * v - first * M;

        // Every tap u, u + L, ... below N belongs to the branch.
        const auto count = static_cast<unsigned> ((N - 1 - u) / L + 1);

        for (unsigned t = 0; t < count; ++t)
            phaseTaps[t] = taps[static_cast<unsigned> (u + L * t)];

        for (unsigned c = 0; c < channels; ++c)
        {
            const T* source = mSourceCirc->getChannel (c) + readPosition;
            T* out = outputStage.getWritePointer (c);

            for (std::int64_t m = first, j = 0; m < Q + d; m += L, ++j)
            {
                const auto start = v + j * M - P;
                vQNT_simd->dotProduct (phaseTaps.data(), source + start, out + (m - Q), count);
            }
        }
    }

    const auto next = Q + d;
    const auto consumed = (next * M + L - 1) / L - P;
    mSourceCirc->consume (static_cast<unsigned> (std::min (held, consumed)));
    outputPosition = next;
    inputPosition = P + consumed;

    if (outputPosition > static_cast<std::int64_t> (destRate))
    {
        inputPosition %= static_cast<std::int64_t> (sourceRate);
        outputPosition %= static_cast<std::int64_t> (destRate);
    }

    return static_cast<unsigned> (d);
}

template class QNTSRC<float>;
template class QNTSRC<double>;
