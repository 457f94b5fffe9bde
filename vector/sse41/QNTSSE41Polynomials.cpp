/*
 * Routes QNTSSE41's vInterpQuad and vPoly overloads to kernel templates compiled inside qnt_sse41
 * from PolynomialsKernels.inl, after SSE41Lanes.h has put the lane helpers in that namespace. Each
 * float and double pair shares one template, and the wrappers pass pointers, numCoefficients and
 * count through unchanged.
 */
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/PolynomialsKernels.inl"
}

void QNTSSE41::vInterpQuad (float const* a, float const* b, float* c, unsigned int count) const
{
    qnt_sse41::vInterpQuadKernel (a, b, c, count);
}

void QNTSSE41::vInterpQuad (double const* a, double const* b, double* c, unsigned int count) const
{
    qnt_sse41::vInterpQuadKernel (a, b, c, count);
}

void QNTSSE41::vPoly (float const* a, float const* b, unsigned int numCoefficients, float* c, unsigned int count) const
{
    qnt_sse41::vPolyKernel (a, b, numCoefficients, c, count);
}

void QNTSSE41::vPoly (double const* a, double const* b, unsigned int numCoefficients, double* c,
                      unsigned int count) const
{
    qnt_sse41::vPolyKernel (a, b, numCoefficients, c, count);
}
