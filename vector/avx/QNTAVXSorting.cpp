/*
 * Instantiates the sorting kernels with <algorithm> and no lane header, then expands the shared
 * QNTAVX methods.
 */
#include "vector/avx/QNTAVX.h"

#include <algorithm>

namespace qnt_avx
{
#include "vector/kernels/reductions/SortingKernels.inl"
} // namespace qnt_avx

#define QNT_SIMD_CLASS QNTAVX
namespace kernels = qnt_avx;
#include "vector/kernels/reductions/SortingMethods.inl"
