// AVX-512F: The decimators run on 512-bit accumulators whose lanes are folded to half width before the lane
// tree. The others are the AVX2+FMA class's methods, called on a stack object (no state): the same code and
// bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/avx512/AVX512Fold.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

#include <cstring>

namespace qnt_avx512f
{
/** The fused classes' decimation scheme (blocks of L outputs, tap groups of L, lanes summed, then the
    remaining taps and outputs one by one, every product fused) with L = 16 or 8 and the folded lane
    sum. The channels are taken one after the other: one channel's sixteen 512-bit accumulators fit
    the registers, two channels' would not. Each output's steps are the same either way. */
template <typename T, unsigned int numChannels>
inline void wideDecimate (const T* const (&inputs)[numChannels], T* const (&outputs)[numChannels], long step,
                          const T* filter, unsigned int numTaps, unsigned int numOutputs)
{
    using L = Lanes<T>;
    constexpr unsigned int lanes = L::count;
    const unsigned int blocked = numOutputs - numOutputs % lanes;
    const unsigned int groupedTaps = numTaps - numTaps % lanes;

    for (unsigned int n = 0; n < blocked; n += lanes)
        for (unsigned int ch = 0; ch < numChannels; ++ch)
        {
            typename L::V accumulators[lanes];
            for (auto& accumulator : accumulators)
                accumulator = L::zero();
            for (unsigned int q = 0; q < groupedTaps; q += lanes)
            {
                const auto taps = L::loadu (filter + q);
                for (unsigned int j = 0; j < lanes; ++j)
                {
                    const T* x = inputs[ch] + static_cast<long> (n + j) * step + q;
                    accumulators[j] = fma (L::loadu (x), taps, accumulators[j]);
                }
            }
            for (unsigned int j = 0; j < lanes; ++j)
            {
                const T* x = inputs[ch] + static_cast<long> (n + j) * step;
                T sum = foldedLaneSum<T> (accumulators[j]);
                for (unsigned int p = groupedTaps; p < numTaps; ++p)
                    sum = fma (x[p], filter[p], sum);
                outputs[ch][n + j] = sum;
            }
        }

    if (numTaps == 0 && numChannels == 1)
    {
        if (numOutputs > blocked)
            std::memset (outputs[0] + blocked, 0, sizeof (T) * (numOutputs - blocked));
        return;
    }

    for (unsigned int n = blocked; n < numOutputs; ++n)
    {
        T sums[numChannels];
        for (auto& sum : sums)
            sum = T (0);
        for (unsigned int p = 0; p < numTaps; ++p)
            for (unsigned int ch = 0; ch < numChannels; ++ch)
                sums[ch] = fma (inputs[ch][static_cast<long> (n) * step + p], filter[p], sums[ch]);
        for (unsigned int ch = 0; ch < numChannels; ++ch)
            outputs[ch][n] = sums[ch];
    }
}

template <typename T>
inline void wideDownsampleKernel (const T* input, int factor, const T* filter, unsigned int numTaps, T* output,
                                  unsigned int numOutputs)
{
    const T* const inputs[1]{input};
    T* const outputs[1]{output};
    wideDecimate<T, 1> (inputs, outputs, factor, filter, numTaps, numOutputs);
}

template <typename T>
inline void wideDownsample2Kernel (const T* input1, const T* input2, int factor, const T* filter, unsigned int numTaps,
                                   T* output1, T* output2, unsigned int numOutputs)
{
    const T* const inputs[2]{input1, input2};
    T* const outputs[2]{output1, output2};
    wideDecimate<T, 2> (inputs, outputs, factor, filter, numTaps, numOutputs);
}
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

void QNTAVX512F::vConv (float const* signal, int signalStride, float const* filter, int filterStride, float* result,
                        int resultStride, unsigned int numOutputs, unsigned int numTaps) const
{
    QNTAVX2FMA().vConv (signal, signalStride, filter, filterStride, result, resultStride, numOutputs, numTaps);
}

void QNTAVX512F::vConv (double const* signal, int signalStride, double const* filter, int filterStride, double* result,
                        int resultStride, unsigned int numOutputs, unsigned int numTaps) const
{
    QNTAVX2FMA().vConv (signal, signalStride, filter, filterStride, result, resultStride, numOutputs, numTaps);
}

void QNTAVX512F::vDownsample (float const* input, int factor, float const* filter, unsigned int numTaps, float* output,
                              unsigned int numOutputs) const
{
    kernels::wideDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNTAVX512F::vDownsample (double const* input, int factor, double const* filter, unsigned int numTaps,
                              double* output, unsigned int numOutputs) const
{
    kernels::wideDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNTAVX512F::vDownsample2 (float const* input1, float const* input2, int factor, float const* filter,
                               unsigned int numTaps, float* output1, float* output2, unsigned int numOutputs) const
{
    kernels::wideDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

void QNTAVX512F::vDownsample2 (double const* input1, double const* input2, int factor, double const* filter,
                               unsigned int numTaps, double* output1, double* output2, unsigned int numOutputs) const
{
    kernels::wideDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

// The symmetric filter sums each output in the same order at any lane count: the AVX2+FMA class's
// method gives exactly the bits a 512-bit copy would.
void QNTAVX512F::vSymmetricFir (float const* input, float const* taps, unsigned int numTaps, float* output,
                                unsigned int numOutputs, bool accumulate) const
{
    QNTAVX2FMA().vSymmetricFir (input, taps, numTaps, output, numOutputs, accumulate);
}

void QNTAVX512F::vSymmetricFir (double const* input, double const* taps, unsigned int numTaps, double* output,
                                unsigned int numOutputs, bool accumulate) const
{
    QNTAVX2FMA().vSymmetricFir (input, taps, numTaps, output, numOutputs, accumulate);
}
