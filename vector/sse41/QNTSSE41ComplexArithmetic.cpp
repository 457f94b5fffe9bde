// Complex sums, products and multiply-accumulates on the SSE41 implementation. The kernels are
// shared templates, instantiated here inside qnt_sse41 so that code compiled for this instruction set
// stays with it.

#include "vector/sse41/QNTSSE41.h"
#include "vector/sse41/SSE41Lanes.h"

namespace qnt_sse41
{
#include "vector/kernels/complex/ComplexArithmeticKernels.inl"
} // namespace qnt_sse41

#define QNT_SIMD_CLASS QNTSSE41
namespace kernels = qnt_sse41;
#include "vector/kernels/complex/ComplexArithmeticMethods.inl"
