// AVX+FMA: Scalar-vector arithmetic: shared divisions and int forms, scalar-first sums and products, fused
// multiply-adds.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avxfma
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/ScalarVectorKernels.inl"
#include "vector/fma/FusedScalarVectorKernels.inl"
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/fma/FusedScalarVectorMethods.inl"
