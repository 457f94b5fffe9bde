#include "QNTSSE41.h"

#include <algorithm>

namespace qnt_sse41
{
#include "../kernels/SortingKernels.inl"
} // namespace qnt_sse41

void QNTSSE41::vSortIndex (float const* values, int* index, unsigned int count, bool ascending) const
{
    qnt_sse41::vSortIndexKernel (values, index, count, ascending);
}

void QNTSSE41::vSortIndex (double const* values, int* index, unsigned int count, bool ascending) const
{
    qnt_sse41::vSortIndexKernel (values, index, count, ascending);
}
