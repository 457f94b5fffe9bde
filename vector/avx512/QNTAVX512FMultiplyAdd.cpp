// AVX-512F: Multiply-add kernels: the shared ones without a product before a sum, the rest fused.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/MultiplyAddKernels.inl"
#include "vector/fma/FusedMultiplyAddKernels.inl"
} // namespace qnt_avx512f_ymm

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_ymm;
#include "vector/fma/FusedMultiplyAddMethods.inl"
