// AVX2+FMA: Clipping and thresholds: the shared kernels and the fused classes' signed threshold.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

#include <bit>

namespace qnt_avx2fma
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ClippingKernels.inl"
#include "vector/fma/FusedClippingKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/fma/FusedClippingMethods.inl"
