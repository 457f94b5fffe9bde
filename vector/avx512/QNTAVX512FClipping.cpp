// AVX-512F: Clipping and thresholds: the shared kernels and the fused classes' signed threshold.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/FMALanes.h"

#include <bit>

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ClippingKernels.inl"
#include "vector/fma/FusedClippingKernels.inl"
} // namespace qnt_avx512f_ymm

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_ymm;
#include "vector/fma/FusedClippingMethods.inl"
