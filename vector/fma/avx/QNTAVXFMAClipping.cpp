// AVX+FMA: Clipping and thresholds: the shared kernels and the fused classes' signed threshold.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

#include <bit>

namespace qnt_avxfma
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/ClippingKernels.inl"
#include "vector/fma/FusedClippingKernels.inl"
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/fma/FusedClippingMethods.inl"
