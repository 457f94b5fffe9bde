/*
 * Routes QNTSSE41's reduction overloads to kernel templates instantiated in qnt_sse41 from
 * ReductionsKernels.inl, with results returned through the out pointers. Float and double
 * overloads share one template each. meanSq is the exception: it calls this object's own sumSq and
 * then divides the stored sum, so it inherits whatever sumSq produces.
 */
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ReductionsKernels.inl"
}

void QNTSSE41::mean (float const* values, float* out, unsigned int count) const
{
    qnt_sse41::meanKernel (values, out, count);
}

void QNTSSE41::mean (double const* values, double* out, unsigned int count) const
{
    qnt_sse41::meanKernel (values, out, count);
}

// The mean square is this object's own sum of squares, divided by the count (0 / 0 for no values).
void QNTSSE41::meanSq (float const* values, float* out, unsigned int count) const
{
    // sumSq has to write *out before the division reads it back. The count converts to float,
    // which rounds above 2^24: 16777217 becomes 16777216.0f.
    sumSq (values, out, count);
    *out = *out / static_cast<float> (count);
}

void QNTSSE41::meanSq (double const* values, double* out, unsigned int count) const
{
    // Every unsigned int converts exactly to double, so here only the division rounds.
    sumSq (values, out, count);
    *out = *out / static_cast<double> (count);
}

void QNTSSE41::sumSq (float const* values, float* out, unsigned int count) const
{
    qnt_sse41::sumSqKernel (values, out, count);
}

void QNTSSE41::sumSq (double const* values, double* out, unsigned int count) const
{
    qnt_sse41::sumSqKernel (values, out, count);
}

void QNTSSE41::dotProduct (float const* a, float const* b, float* out, unsigned int count) const
{
    qnt_sse41::dotProductKernel (a, b, out, count);
}

void QNTSSE41::dotProduct (double const* a, double const* b, double* out, unsigned int count) const
{
    qnt_sse41::dotProductKernel (a, b, out, count);
}

void QNTSSE41::dotProduct2 (float const* a, float const* b, float const* c, float* outA, float* outB,
                            unsigned int count) const
{
    qnt_sse41::dotProduct2Kernel (a, b, c, outA, outB, count);
}

void QNTSSE41::dotProduct2 (double const* a, double const* b, double const* c, double* outA, double* outB,
                            unsigned int count) const
{
    qnt_sse41::dotProduct2Kernel (a, b, c, outA, outB, count);
}
