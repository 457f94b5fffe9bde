// AVX2+FMA: Index sorting: the shared kernel.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

#include <algorithm>

namespace qnt_avx2fma
{
#include "vector/kernels/reductions/SortingKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/kernels/reductions/SortingMethods.inl"
