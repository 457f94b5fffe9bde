// Interleaved to split complex data on the AVX implementation.

#include "vector/avx/QNTAVX.h"
#include "vector/avx/AVXLanes.h"

namespace qnt_avx
{
#include "vector/kernels/complex/ComplexLayoutKernels.inl"
} // namespace qnt_avx

#define QNT_SIMD_CLASS QNTAVX
namespace kernels = qnt_avx;
#include "vector/kernels/complex/ComplexLayoutMethods.inl"
