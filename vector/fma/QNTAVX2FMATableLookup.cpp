// AVX2+FMA: Table lookup with interpolation, fused.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx2fma
{
#include "vector/fma/FusedTableLookupKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/kernels/TableLookupMethods.inl"
