// AVX-512F: Index sorting. They are the AVX2+FMA class's methods, called on a stack object (no state), so
// the code and the bits are those of that class.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/QNTAVX2FMA.h"

void QNTAVX512F::vSortIndex (float const* values, int* index, unsigned int count, bool ascending) const
{
    QNTAVX2FMA().vSortIndex (values, index, count, ascending);
}

void QNTAVX512F::vSortIndex (double const* values, int* index, unsigned int count, bool ascending) const
{
    QNTAVX2FMA().vSortIndex (values, index, count, ascending);
}
