// AVX+FMA: Reductions: the shared mean, fused sums of products.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avxfma
{
#include "vector/kernels/reductions/ReductionsKernels.inl"
#include "vector/fma/FusedReductionsKernels.inl"
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/fma/FusedReductionsMethods.inl"
