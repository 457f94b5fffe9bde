// AVX2+FMA: The mid/side matrix (shared) and the fused crossfade.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx2fma
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/MidSideKernels.inl"
#include "vector/fma/FusedMidSideKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/fma/FusedMidSideMethods.inl"
