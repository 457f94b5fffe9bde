/*
 * Instantiates the shared sorting kernels in qnt_sse41, then generates QNTSSE41's sorting methods
 * through SortingMethods.inl.
 */
#include "vector/sse41/QNTSSE41.h"

#include <algorithm>

namespace qnt_sse41
{
#include "vector/kernels/reductions/SortingKernels.inl"
} // namespace qnt_sse41

#define QNT_SIMD_CLASS QNTSSE41
namespace kernels = qnt_sse41;
#include "vector/kernels/reductions/SortingMethods.inl"
