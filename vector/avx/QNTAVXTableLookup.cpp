/*
 * Instantiates the table-lookup kernels inside qnt_avx, replaces the gather step for double, then
 * expands the shared QNTAVX method bodies.
 */
#include "vector/avx/AVXLanes.h"
#include "vector/avx/QNTAVX.h"

namespace qnt_avx
{
#include "vector/kernels/elementwise/TableLookupKernels.inl"

/** Double entries read a pair per lane (see tableEntryPairs). */
template <>
inline void tableLookupGather<double> (const double* table, const __m256d& clampedPosition, unsigned int last,
                                       __m256d& lower, __m256d& upper, __m256d& fraction)
{
    // A clamped position of 3.75 gives whole 3 and fraction 0.75; the whole part alone picks the
    // entries read.
    const __m256d whole = trunc (clampedPosition);
    fraction = sub (clampedPosition, whole);
    tableEntryPairs (table, whole, last, lower, upper);
}
} // namespace qnt_avx

#define QNT_SIMD_CLASS QNTAVX
namespace kernels = qnt_avx;
#include "vector/kernels/elementwise/TableLookupMethods.inl"
