/*
 * Routes QNTSSE41's vTabi and vTabiExtrp overloads to kernel templates instantiated in qnt_sse41
 * from TableLookupKernels.inl. Each float and double pair shares one template; scale, offset,
 * table, numEntries and count pass through unchanged.
 */
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/TableLookupKernels.inl"
}

void QNTSSE41::vTabi (float const* a, float scale, float offset, float const* table, unsigned int numEntries, float* c,
                      unsigned int count) const
{
    qnt_sse41::vTabiKernel (a, scale, offset, table, numEntries, c, count);
}

void QNTSSE41::vTabi (double const* a, double scale, double offset, double const* table, unsigned int numEntries,
                      double* c, unsigned int count) const
{
    qnt_sse41::vTabiKernel (a, scale, offset, table, numEntries, c, count);
}

// Same arguments as vTabi, but a separate kernel, vTabiExtrpKernel, does the work.
void QNTSSE41::vTabiExtrp (float const* a, float scale, float offset, float const* table, unsigned int numEntries,
                           float* c, unsigned int count) const
{
    qnt_sse41::vTabiExtrpKernel (a, scale, offset, table, numEntries, c, count);
}

void QNTSSE41::vTabiExtrp (double const* a, double scale, double offset, double const* table, unsigned int numEntries,
                           double* c, unsigned int count) const
{
    qnt_sse41::vTabiExtrpKernel (a, scale, offset, table, numEntries, c, count);
}
