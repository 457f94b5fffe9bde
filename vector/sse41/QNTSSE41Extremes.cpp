/*
 * Instantiates the shared element-wise extremes kernels in qnt_sse41. It forwards QNTSSE41's vMax
 * and vMaxMag, for float and double, to those kernels with count passed unchanged.
 */
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/ExtremesKernels.inl"
} // namespace qnt_sse41

void QNTSSE41::vMax (float const* a, float const* b, float* out, unsigned int count) const
{
    qnt_sse41::vMaxKernel (a, b, out, count);
}

void QNTSSE41::vMax (double const* a, double const* b, double* out, unsigned int count) const
{
    qnt_sse41::vMaxKernel (a, b, out, count);
}

void QNTSSE41::vMaxMag (float const* a, float const* b, float* out, unsigned int count) const
{
    qnt_sse41::vMaxMagKernel (a, b, out, count);
}

void QNTSSE41::vMaxMag (double const* a, double const* b, double* out, unsigned int count) const
{
    qnt_sse41::vMaxMagKernel (a, b, out, count);
}
