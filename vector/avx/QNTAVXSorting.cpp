#include "QNTAVX.h"

#include <algorithm>

namespace qnt_avx
{
#include "../kernels/SortingKernels.inl"
} // namespace qnt_avx

void QNTAVX::vSortIndex (float const* values, int* index, unsigned int count, bool ascending) const
{
    qnt_avx::vSortIndexKernel (values, index, count, ascending);
}

void QNTAVX::vSortIndex (double const* values, int* index, unsigned int count, bool ascending) const
{
    qnt_avx::vSortIndexKernel (values, index, count, ascending);
}
