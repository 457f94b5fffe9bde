// AVX2+FMA: The biquad cascade, fused.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx2fma
{
#include "vector/fma/FusedBiquadKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/kernels/filters/BiquadMethods.inl"
