// The multiply-add kernels of the SSE4.1 implementation. The kernels are shared templates,
// instantiated here inside qnt_sse41 so that code compiled for this instruction set stays with it.
#include "vector/sse41/QNTSSE41.h"
#include "vector/sse41/SSE41Lanes.h"

namespace qnt_sse41
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/MultiplyAddKernels.inl"
} // namespace qnt_sse41

#define QNT_SIMD_CLASS QNTSSE41
namespace kernels = qnt_sse41;
#include "vector/kernels/elementwise/MultiplyAddMethods.inl"
