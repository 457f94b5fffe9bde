// AVX-512F: Scalar-vector arithmetic: shared divisions and int forms, scalar-first sums and products, fused multiply-adds.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ScalarVectorKernels.inl"
#include "vector/fma/FusedScalarVectorKernels.inl"
} // namespace qnt_avx512f_ymm

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_ymm;
#include "vector/fma/FusedScalarVectorMethods.inl"
