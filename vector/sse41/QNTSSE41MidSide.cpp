/*
 * Instantiates the shared mid-side and crossfade kernels in qnt_sse41. It forwards QNTSSE41's
 * vCrossfade and vMidSide members, in both precisions, to those kernels unchanged.
 */
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/MidSideKernels.inl"
} // namespace qnt_sse41

void QNTSSE41::vCrossfade (float const* a, float const* b, float const* c, float* out, unsigned int count) const
{
    qnt_sse41::vCrossfadeKernel (a, b, c, out, count);
}

void QNTSSE41::vCrossfade (double const* a, double const* b, double const* c, double* out, unsigned int count) const
{
    qnt_sse41::vCrossfadeKernel (a, b, c, out, count);
}

// encode is passed through, so one kernel serves both values of encode, and each call is given two
// output arrays.
void QNTSSE41::vMidSide (float const* a, float const* b, float* out1, float* out2, unsigned int count,
                         bool encode) const
{
    qnt_sse41::vMidSideKernel (a, b, out1, out2, count, encode);
}

void QNTSSE41::vMidSide (double const* a, double const* b, double* out1, double* out2, unsigned int count,
                         bool encode) const
{
    qnt_sse41::vMidSideKernel (a, b, out1, out2, count, encode);
}
