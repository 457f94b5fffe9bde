// AVX-512F: Convolution and decimation, fused.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/FMALanes.h"

#include <cstring>

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ConvolutionKernels.inl"
#include "vector/fma/FusedConvolutionKernels.inl"
} // namespace qnt_avx512f_ymm

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_ymm;
#include "vector/fma/FusedConvolutionMethods.inl"
