// AVX2+FMA: Scalar-vector arithmetic: shared divisions and int forms, scalar-first sums and products, fused
// multiply-adds.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx2fma
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/ScalarVectorKernels.inl"
#include "vector/fma/FusedScalarVectorKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/fma/FusedScalarVectorMethods.inl"
