// Interleaved to split complex data on the SSE41 implementation.

#include "vector/sse41/QNTSSE41.h"
#include "vector/sse41/SSE41Lanes.h"

namespace qnt_sse41
{
#include "vector/kernels/complex/ComplexLayoutKernels.inl"
} // namespace qnt_sse41

#define QNT_SIMD_CLASS QNTSSE41
namespace kernels = qnt_sse41;
#include "vector/kernels/complex/ComplexLayoutMethods.inl"
