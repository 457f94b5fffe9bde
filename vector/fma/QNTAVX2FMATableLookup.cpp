// AVX2+FMA: Table lookup with interpolation, fused.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx2fma
{
#include "vector/fma/FusedTableLookupKernels.inl"

/** Double entries read a pair per lane (see tableEntryPairs). */
template <>
inline void fusedTableEntries<double> (const double* table, __m256d whole, unsigned int last, __m256d& lower, __m256d& upper)
{
    tableEntryPairs (table, whole, last, lower, upper);
}
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/kernels/TableLookupMethods.inl"
