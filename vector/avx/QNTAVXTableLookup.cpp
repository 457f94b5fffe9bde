#include "AVXLanes.h"
#include "QNTAVX.h"

namespace qnt_avx
{
#include "../kernels/TableLookupKernels.inl"
}

void QNTAVX::vTabi (float const* a, float scale, float offset, float const* table, unsigned int numEntries, float* c,
                    unsigned int count) const
{
    qnt_avx::vTabiKernel (a, scale, offset, table, numEntries, c, count);
}

void QNTAVX::vTabi (double const* a, double scale, double offset, double const* table, unsigned int numEntries,
                    double* c, unsigned int count) const
{
    qnt_avx::vTabiKernel (a, scale, offset, table, numEntries, c, count);
}

void QNTAVX::vTabiExtrp (float const* a, float scale, float offset, float const* table, unsigned int numEntries,
                         float* c, unsigned int count) const
{
    qnt_avx::vTabiExtrpKernel (a, scale, offset, table, numEntries, c, count);
}

void QNTAVX::vTabiExtrp (double const* a, double scale, double offset, double const* table, unsigned int numEntries,
                         double* c, unsigned int count) const
{
    qnt_avx::vTabiExtrpKernel (a, scale, offset, table, numEntries, c, count);
}
