// AVX-512F: Table lookup with interpolation on 512-bit vectors, in blocks of 32 elements: two float
// vectors whose entries are read with gathers, or four double vectors read lane by lane.
// The table must not overlap the output; no lane reads past the last entry.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"

namespace qnt_avx512f
{
#include "vector/fma/FusedTableLookupKernels.inl"

template <> constexpr unsigned int fusedTableBlockVectors<float> = 2;

/** The float entries at whole[l] and whole[l] + 1 by two gathers. The second index is held at the
    last entry, so no lane reads past the table when a position is at or above its top. */
template <>
inline void fusedTableEntries<float> (const float* table, __m512 whole, unsigned int last, __m512& lower, __m512& upper)
{
    const __m512i k = _mm512_cvttps_epi32 (whole);
    const __m512i next =
        _mm512_min_epi32 (_mm512_add_epi32 (k, _mm512_set1_epi32 (1)), _mm512_set1_epi32 (static_cast<int> (last)));
    lower = _mm512_i32gather_ps (k, table, 4);
    upper = _mm512_i32gather_ps (next, table, 4);
}

/** The double entries lane by lane, their indices converted in one step and read from memory: for a
    lane of a double zmm register GCC 12 emits vextractf64x2, an AVX-512DQ instruction, even when
    only the Foundation is enabled. */
template <>
inline void fusedTableEntries<double> (const double* table, __m512d whole, unsigned int last, __m512d& lower,
                                       __m512d& upper)
{
    alignas (32) int indices[8];
    alignas (64) double low[8], high[8];
    _mm256_store_si256 (reinterpret_cast<__m256i*> (indices), _mm512_cvttpd_epi32 (whole));
    for (unsigned int l = 0; l < 8; ++l)
    {
        const auto k = static_cast<unsigned int> (indices[l]);
        low[l] = table[k];
        high[l] = k < last ? table[k + 1] : table[k];
    }
    lower = _mm512_load_pd (low);
    upper = _mm512_load_pd (high);
}
} // namespace qnt_avx512f

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f;
#include "vector/kernels/elementwise/TableLookupMethods.inl"
