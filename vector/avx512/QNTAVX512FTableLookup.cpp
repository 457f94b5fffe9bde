// AVX-512F: Table lookup with interpolation on 512-bit vectors, in blocks of 32 elements: two float
// vectors whose entries are read with gathers, or four double vectors read lane by lane.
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
    const __m512i next = _mm512_min_epi32 (_mm512_add_epi32 (k, _mm512_set1_epi32 (1)),
                                           _mm512_set1_epi32 (static_cast<int> (last)));
    lower = _mm512_i32gather_ps (k, table, 4);
    upper = _mm512_i32gather_ps (next, table, 4);
}
} // namespace qnt_avx512f

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f;
#include "vector/kernels/TableLookupMethods.inl"
