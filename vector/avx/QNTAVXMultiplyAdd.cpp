// The multiply-add kernels of the AVX implementation. The kernels are shared templates,
// instantiated here inside qnt_avx so that code compiled for this instruction set stays with it.
#include "vector/avx/QNTAVX.h"
#include "vector/avx/AVXLanes.h"

namespace qnt_avx
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/MultiplyAddKernels.inl"
} // namespace qnt_avx

#define QNT_SIMD_CLASS QNTAVX
namespace kernels = qnt_avx;
#include "vector/kernels/elementwise/MultiplyAddMethods.inl"
