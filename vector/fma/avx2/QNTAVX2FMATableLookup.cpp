// AVX2+FMA: Table lookup with interpolation, fused.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx2fma
{
#include "vector/fma/FusedTableLookupKernels.inl"

/** The double entries at whole[l] and whole[l] + 1 by two gathers, one instruction each where the
    AVX+FMA class extracts and loads lane by lane (tableEntryPairs). The second index is held at the
    last entry, so no lane reads past the table. */
template <>
inline void fusedTableEntries<double> (const double* table, __m256d whole, unsigned int last, __m256d& lower,
                                       __m256d& upper)
{
    const __m128i k = _mm256_cvttpd_epi32 (whole);
    const __m128i next =
        _mm_min_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (1)), _mm_set1_epi32 (static_cast<int> (last)));
    lower = _mm256_i32gather_pd (table, k, 8);
    upper = _mm256_i32gather_pd (table, next, 8);
}
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/kernels/elementwise/TableLookupMethods.inl"
