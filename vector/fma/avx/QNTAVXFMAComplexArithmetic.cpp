// AVX+FMA: Complex sums (shared) and fused complex products and multiply-accumulates.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avxfma
{
#include "vector/kernels/complex/ComplexArithmeticKernels.inl"
#include "vector/fma/FusedComplexArithmeticKernels.inl"
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/fma/FusedComplexArithmeticMethods.inl"
