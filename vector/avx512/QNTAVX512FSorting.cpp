// AVX-512F: Index sorting: the indices written sixteen at a time with 512-bit integer stores, then the
// shared sort, so the order is that of every other class.
#include "vector/avx512/QNTAVX512F.h"

#include <algorithm>
#include <immintrin.h>

namespace qnt_avx512f
{
#include "vector/kernels/reductions/SortingKernels.inl"

template <typename T> inline void wideSortIndexKernel (const T* values, int* index, unsigned int count, bool ascending)
{
    const unsigned int whole = count - count % 16;
    __m512i next = _mm512_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    unsigned int i = 0;
    for (; i < whole; i += 16)
    {
        _mm512_storeu_si512 (index + i, next);
        next = _mm512_add_epi32 (next, _mm512_set1_epi32 (16));
    }
    for (; i < count; ++i)
        index[i] = static_cast<int> (i);
    sortIndicesByValue (values, index, count, ascending);
}
} // namespace qnt_avx512f

void QNTAVX512F::vSortIndex (float const* values, int* index, unsigned int count, bool ascending) const
{
    qnt_avx512f::wideSortIndexKernel (values, index, count, ascending);
}

void QNTAVX512F::vSortIndex (double const* values, int* index, unsigned int count, bool ascending) const
{
    qnt_avx512f::wideSortIndexKernel (values, index, count, ascending);
}
