// AVX-512F: Convolution and decimation. The decimators run on 512-bit accumulators whose lanes are
// folded to half width before the lane tree; the convolution is the fused classes' 256-bit kernel.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/avx512/AVX512Fold.h"
#include "vector/fma/FMALanes.h"

#include <cstring>

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ConvolutionKernels.inl"
#include "vector/fma/FusedConvolutionKernels.inl"
} // namespace qnt_avx512f_ymm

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

namespace qnt_avx512f_convolution
{
using namespace qnt_avx512f_ymm;
using qnt_avx512f::fusedDownsampleKernel;
using qnt_avx512f::fusedDownsample2Kernel;
} // namespace qnt_avx512f_convolution

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_convolution;
#include "vector/fma/FusedConvolutionMethods.inl"
