// AVX+FMA: Interleaved to split complex data: the shared kernels.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avxfma
{
#include "vector/kernels/complex/ComplexLayoutKernels.inl"
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/kernels/complex/ComplexLayoutMethods.inl"
