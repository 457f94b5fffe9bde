// AVX-512F: The decimators run on 512-bit accumulators whose lanes are folded to half width before the lane
// tree. The others are the AVX2+FMA class's methods, called on a stack object (no state): the same code and
// bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/avx512/AVX512Fold.h"

#include <cstring>
#include "vector/fma/QNTAVX2FMA.h"

namespace qnt_avx512f
{
template <typename T> inline T firLaneTree (typename Lanes<T>::V v) { return foldedLaneSum<T> (v); }

/** Taps q ... q + L - 1; the decimators always read the filter forwards. */
template <typename T> inline typename Lanes<T>::V firLoadTaps (const T* filter, long, unsigned int q)
{
    return Lanes<T>::loadu (filter + q);
}

#include "vector/fma/FusedConvolutionKernels.inl"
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

void QNTAVX512F::vDownsample (float const* input, int factor, float const* filter, unsigned int numTaps,
                              float* output, unsigned int numOutputs) const
{
    kernels::fusedDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNTAVX512F::vDownsample (double const* input, int factor, double const* filter, unsigned int numTaps,
                              double* output, unsigned int numOutputs) const
{
    kernels::fusedDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNTAVX512F::vDownsample2 (float const* input1, float const* input2, int factor, float const* filter,
                               unsigned int numTaps, float* output1, float* output2, unsigned int numOutputs) const
{
    kernels::fusedDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

void QNTAVX512F::vDownsample2 (double const* input1, double const* input2, int factor, double const* filter,
                               unsigned int numTaps, double* output1, double* output2, unsigned int numOutputs) const
{
    kernels::fusedDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}
