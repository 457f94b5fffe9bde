#include "product/bandsplit/QNTPartitionedConvolver.h"

#include "platform/accelerate/vDSPComplex.h"
#include "platform/accelerate/vDSPFFT.h"
#include "product/bandsplit/QNTSpectrumKernels.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/fft/vQNT_FFT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr unsigned half = QNTPartitionedConvolver::partitionSize;
constexpr unsigned full = QNTPartitionedConvolver::fftSize;
constexpr unsigned history = 3 * half;

/** acc += x · k for two packed half spectra (real half first, then imaginary half). Slot 0
    packs two real values, DC and Nyquist, which multiply separately: the complex pass runs over
    all slots, so that no element is left for a scalar tail, and slot 0 is then set apart.
*/
void multiplyAccumulate (float const* x, float const* k, float* acc) noexcept
{
    const float dc = acc[0] + x[0] * k[0];
    const float nyquist = acc[half] + x[half] * k[half];
    vQNT_simd->zvMulAdd (x, x + half, k, k + half, acc, acc + half, half);
    acc[0] = dc;
    acc[half] = nyquist;
}

/** acc = the sum of x[p] · k[p] over p < count, from zero and in that order: the bits of count
    multiplyAccumulate calls on a cleared accumulator. The vector library's classes of level 5
    (rounded twice) and 8 and up (fused) have a kernel here that keeps the sums in registers; the
    AVX classes of level 7 come in both roundings, so they keep the library's own kernel.
*/
void sumProducts (float const* const* x, float const* const* k, unsigned count, float* acc) noexcept
{
    const int level = vQNT_heldLevel();

    if (level != 5 && level < 8)
    {
        std::fill (acc, acc + full, 0.0f);

        for (unsigned p = 0; p < count; ++p)
            multiplyAccumulate (x[p], k[p], acc);

        return;
    }

    if (level == 5)
        QNTSpectrumKernels::sumProductsSSE41 (x, k, count, acc, half);
    else
        QNTSpectrumKernels::sumProductsAVX2 (x, k, count, acc, half);

    float dc = 0.0f;
    float nyquist = 0.0f;

    for (unsigned p = 0; p < count; ++p)
    {
        dc = dc + x[p][0] * k[p][0];
        nyquist = nyquist + x[p][half] * k[p][half];
    }

    acc[0] = dc;
    acc[half] = nyquist;
}

/** A real signal of 2 n samples as n pairs: even samples to re, odd ones to im (vDSP_ctoz with
    strides 2 and 1, in a loop the compiler runs on whole vectors).
*/
void packPairs (float const* __restrict signal, float* __restrict re, float* __restrict im, unsigned n) noexcept
{
    for (unsigned k = 0; k < n; ++k)
    {
        re[k] = signal[2 * k];
        im[k] = signal[2 * k + 1];
    }
}

/** n pairs back to 2 n samples in signal order (vDSP_ztoc with strides 1 and 2). */
void unpackPairs (float const* __restrict re, float const* __restrict im, float* __restrict signal, unsigned n) noexcept
{
    for (unsigned k = 0; k < n; ++k)
    {
        signal[2 * k] = re[k];
        signal[2 * k + 1] = im[k];
    }
}

/** out = current + previous shifted by half a transform, which in the frequency domain is the
    sign (−1)^k; DC and Nyquist keep their sign. Either input may be null (silent).
*/
void combineKernels (float const* current, float const* previous, float* out) noexcept
{
    std::fill (out, out + full, 0.0f);

    if (current != nullptr)
        std::copy (current, current + full, out);

    if (previous == nullptr)
        return;

    out[0] += previous[0];
    out[half] += previous[half];

    for (unsigned k = 1; k < half; ++k)
    {
        const float sign = (k & 1u) != 0 ? -1.0f : 1.0f;
        out[k] += sign * previous[k];
        out[half + k] += sign * previous[half + k];
    }
}
} // namespace

QNTPartitionedConvolver::QNTPartitionedConvolver (unsigned channels, unsigned maxTaps)
    : numChannels (channels), numPartitions (std::max ((maxTaps + half - 1) / half, 1u)),
      numTailSpectra (numPartitions > 2 ? numPartitions - 1 : 0), numSlots (std::max (numTailSpectra + 2, 3u)),
      headReversed (full, true), headSpectra (3 * full, true), wholeAgeTwo (full, true),
      tailSpectra (std::max (numTailSpectra, 1u) * full, true), tailActive (numTailSpectra, 0),
      inputSpectra (channels * numSlots * full, true), timeInput (channels * history, true),
      tailOutput (channels * half, true), padded (full, true), accumulator (full, true), previousKernel (full, true),
      currentKernel (full, true), productSpectra (numTailSpectra + 3), productKernels (numTailSpectra + 3),
      forward (std::make_unique<vQNT_FFT::Fwd_RtoC<float>> (full)),
      inverse (std::make_unique<vQNT_FFT::Inv_CtoR<float>> (full))
{
}

QNTPartitionedConvolver::~QNTPartitionedConvolver() = default;

void QNTPartitionedConvolver::transformPartition (float const* taps, unsigned available, float* out) noexcept
{
    padded.clear();
    std::copy (taps, taps + std::min (available, half), padded.data());
    forward->execute (padded.data(), out, out + half);

    // The inverse transform is left unscaled, so the kernels carry its 1 / 256; and the input
    // spectra are the forward transform's own 2X, so they carry a further 1 / 2. Both factors are
    // powers of two: the products are those of X with the kernel scaled by 1 / 256 alone.
    vQNT_simd->vsMul (out, 1.0f / float (2 * full), out, full);
}

void QNTPartitionedConvolver::load (float const* taps, unsigned n, float thresholdDb) noexcept
{
    n = std::min (n, numPartitions * half);
    empty = false;

    float largest = 0.0f;

    for (unsigned i = 0; i < n; ++i)
        largest = std::max (largest, std::abs (taps[i]));

    const float limit = largest * std::pow (10.0f, thresholdDb / 20.0f);

    headReversed.clear();

    for (unsigned j = 0; j < std::min (n, full); ++j)
        headReversed[full - 1 - j] = taps[j];

    auto partition = [&] (unsigned p, float* out) -> bool
    {
        const unsigned first = p * half;
        const unsigned available = n > first ? n - first : 0;
        float sum = 0.0f;

        for (unsigned i = 0; i < std::min (available, half); ++i)
            sum += std::abs (taps[first + i]);

        if (p >= 2 && !(sum > limit))
        {
            std::fill (out, out + full, 0.0f);
            return false;
        }

        transformPartition (taps + first, available, out);
        return true;
    };

    float* h0 = previousKernel.data();
    float* h1 = currentKernel.data();
    partition (0, h0);
    partition (1, h1);
    combineKernels (h0, nullptr, headSpectra.data());
    combineKernels (h1, h0, headSpectra.data() + full);
    combineKernels (nullptr, h1, headSpectra.data() + 2 * full);

    // Tail kernel q joins partition q with partition q − 1 shifted by half a transform, so one
    // inverse transform per block yields both the new part and the overlap of the last one.
    bool previousActive = false;

    for (unsigned q = 2; q <= numPartitions && numTailSpectra > 0; ++q)
    {
        std::swap (h0, h1);
        const bool currentActive = q < numPartitions && partition (q, h1);
        float* kernel = tailSpectra.data() + static_cast<unsigned long> (q - 2) * full;

        combineKernels (currentActive ? h1 : nullptr, previousActive ? h0 : nullptr, kernel);
        tailActive[q - 2] = currentActive || previousActive ? 1 : 0;

        // A whole block meets the block two older once, through head and first tail kernel together.
        if (q == 2)
            combineKernels (currentActive ? h1 : nullptr, h0, wholeAgeTwo.data());

        previousActive = currentActive;
    }

    if (numTailSpectra == 0)
        std::copy (headSpectra.data() + 2 * full, headSpectra.data() + 3 * full, wholeAgeTwo.data());

    clear();
}

unsigned QNTPartitionedConvolver::getNumActiveTailSpectra() const noexcept
{
    return static_cast<unsigned> (std::count (tailActive.begin(), tailActive.end(), 1));
}

void QNTPartitionedConvolver::clear() noexcept
{
    inputSpectra.clear();
    timeInput.clear();
    tailOutput.clear();
    newest = 0;
    position = 0;
}

float* QNTPartitionedConvolver::spectrum (unsigned channel, unsigned age) noexcept
{
    const unsigned slot = (newest + numSlots - age) % numSlots;
    return inputSpectra.data() + (static_cast<unsigned long> (channel) * numSlots + slot) * full;
}

void QNTPartitionedConvolver::pushSpectrum (unsigned channel) noexcept
{
    float const* block = timeInput.data() + static_cast<unsigned long> (channel) * history + 2 * half;

    // The block and its zero padding packed as pairs, transformed from there into the ring's slot:
    // the slot holds the packed 2X. A transform into other arrays reads its input where it lies,
    // where one in place would first copy it aside.
    const vDSPSplitComplex packed{padded.data(), padded.data() + half};
    packPairs (block, packed.realp, packed.imagp, half / 2);
    std::fill (packed.realp + half / 2, packed.realp + half, 0.0f);
    std::fill (packed.imagp + half / 2, packed.imagp + half, 0.0f);
    float* out = spectrum (channel, 0);
    const vDSPSplitComplex slot{out, out + half};
    vDSP_fft_zropt (forward->fftData->setup, &packed, 1, &slot, 1, nullptr, forward->fftData->log2n, vDSP_FFT_FORWARD);
}

void QNTPartitionedConvolver::inverseFirstHalf (float* out) noexcept
{
    // In place in the accumulator; only the first half of the output is ever used.
    float* acc = accumulator.data();
    const vDSPSplitComplex spectrum{acc, acc + half};
    vDSP_fft_zript (inverse->fftData->setup, &spectrum, 1, &spectrum, inverse->fftData->log2n, vDSP_FFT_INVERSE);
    unpackPairs (spectrum.realp, spectrum.imagp, out, half / 2);
}

unsigned QNTPartitionedConvolver::gatherTail (unsigned channel, unsigned firstAge, unsigned from,
                                              unsigned count) noexcept
{
    // Kernel q meets the block q blocks older than the one being output.
    for (unsigned i = from; i < numTailSpectra; ++i)
    {
        if (tailActive[i] == 0)
            continue;

        productSpectra[count] = spectrum (channel, firstAge + i);
        productKernels[count] = tailSpectra.data() + static_cast<unsigned long> (i) * full;
        ++count;
    }

    return count;
}

void QNTPartitionedConvolver::wholeBlockInFrequencyDomain (unsigned channel, float* out) noexcept
{
    productSpectra[0] = spectrum (channel, 0);
    productKernels[0] = headSpectra.data();
    productSpectra[1] = spectrum (channel, 1);
    productKernels[1] = headSpectra.data() + full;

    // Head and tail summed as spectra: one inverse transform gives the whole block.
    productSpectra[2] = spectrum (channel, 2);
    productKernels[2] = wholeAgeTwo.data();

    const unsigned count = gatherTail (channel, 2, 1, 3);
    sumProducts (productSpectra.data(), productKernels.data(), count, accumulator.data());
    inverseFirstHalf (out);
}

void QNTPartitionedConvolver::prepareTail (unsigned channel) noexcept
{
    float* tail = tailOutput.data() + static_cast<unsigned long> (channel) * half;

    if (numTailSpectra == 0)
    {
        std::fill (tail, tail + half, 0.0f);
        return;
    }

    // The block being output is not yet in the spectrum ring: the newest there is one block older.
    const unsigned count = gatherTail (channel, 1, 0, 0);
    sumProducts (productSpectra.data(), productKernels.data(), count, accumulator.data());
    inverseFirstHalf (tail);
}

void QNTPartitionedConvolver::headInTimeDomain (unsigned channel, float* out, unsigned n) noexcept
{
    float const* input = timeInput.data() + static_cast<unsigned long> (channel) * history;
    float const* tail = tailOutput.data() + static_cast<unsigned long> (channel) * half;

    // The newest sample sits at 2 × half + position; the head reaches 255 samples back.
    vQNT_simd->vConv (input + position + 2 * half + 1 - full, 1, headReversed.data(), 1, out, 1, n, full);
    vQNT_simd->vAdd (tail + position, out, n);
}

void QNTPartitionedConvolver::finishBlock (unsigned channel) noexcept
{
    float* input = timeInput.data() + static_cast<unsigned long> (channel) * history;
    std::memmove (input, input + half, sizeof (float) * 2 * half);
}

void QNTPartitionedConvolver::process (float* const* channels, unsigned numFrames) noexcept
{
    if (empty)
        return;

    for (unsigned done = 0; done < numFrames;)
    {
        const unsigned n = std::min (numFrames - done, half - position);
        const bool wholeBlock = position == 0 && n == half;

        if (wholeBlock)
            newest = (newest + 1) % numSlots;

        for (unsigned c = 0; c < numChannels; ++c)
        {
            float* io = channels[c] + done;
            float* input = timeInput.data() + static_cast<unsigned long> (c) * history + 2 * half;
            std::memcpy (input + position, io, sizeof (float) * n);

            if (wholeBlock)
            {
                pushSpectrum (c);
                wholeBlockInFrequencyDomain (c, io);
            }
            else
            {
                if (position == 0)
                    prepareTail (c);

                headInTimeDomain (c, io, n);
            }
        }

        position += n;
        done += n;

        if (position < half)
            continue;

        if (!wholeBlock)
        {
            newest = (newest + 1) % numSlots;

            for (unsigned c = 0; c < numChannels; ++c)
                pushSpectrum (c);
        }

        for (unsigned c = 0; c < numChannels; ++c)
            finishBlock (c);

        position = 0;
    }
}
