// AVX2+FMA: Complex sums (shared) and fused complex products and multiply-accumulates.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx2fma
{
#include "vector/kernels/complex/ComplexArithmeticKernels.inl"
#include "vector/fma/FusedComplexArithmeticKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/fma/FusedComplexArithmeticMethods.inl"
