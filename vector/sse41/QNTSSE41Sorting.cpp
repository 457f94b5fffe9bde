#include "vector/sse41/QNTSSE41.h"

#include <algorithm>

namespace qnt_sse41
{
#include "vector/kernels/SortingKernels.inl"
} // namespace qnt_sse41

#define QNT_SIMD_CLASS QNTSSE41
namespace kernels = qnt_sse41;
#include "vector/kernels/SortingMethods.inl"
