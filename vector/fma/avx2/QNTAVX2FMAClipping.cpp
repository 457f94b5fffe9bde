// AVX2+FMA: Clipping and thresholds: the shared kernels and the fused classes' signed threshold.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

#include <bit>

namespace qnt_avx2fma
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/ClippingKernels.inl"
#include "vector/fma/FusedClippingKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/fma/FusedClippingMethods.inl"
