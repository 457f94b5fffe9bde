// AVX+FMA: Table lookup with interpolation, fused.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avxfma
{
#include "vector/fma/FusedTableLookupKernels.inl"
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/kernels/TableLookupMethods.inl"
