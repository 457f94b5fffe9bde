// AVX-512F: Index sorting: the shared kernel.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/FMALanes.h"

#include <algorithm>

namespace qnt_avx512f_ymm
{
#include "vector/kernels/SortingKernels.inl"
} // namespace qnt_avx512f_ymm

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_ymm;
#include "vector/kernels/SortingMethods.inl"
