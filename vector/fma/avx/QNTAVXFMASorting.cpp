// AVX+FMA: Index sorting: the shared kernel.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

#include <algorithm>

namespace qnt_avxfma
{
#include "vector/kernels/reductions/SortingKernels.inl"
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/kernels/reductions/SortingMethods.inl"
