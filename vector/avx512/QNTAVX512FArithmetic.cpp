// AVX-512F: The element-wise arithmetic: the shared kernels.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ArithmeticKernels.inl"
} // namespace qnt_avx512f_ymm

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_ymm;
#include "vector/kernels/ArithmeticMethods.inl"
