// AVX+FMA: Table lookup with interpolation, fused.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avxfma
{
#include "vector/fma/FusedTableLookupKernels.inl"

/** Double entries read a pair per lane (see tableEntryPairs). */
template <>
inline void fusedTableEntries<double> (const double* table, __m256d whole, unsigned int last, __m256d& lower,
                                       __m256d& upper)
{
    tableEntryPairs (table, whole, last, lower, upper);
}
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/kernels/elementwise/TableLookupMethods.inl"
