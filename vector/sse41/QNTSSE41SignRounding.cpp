/*
 * Forwards each QNTSSE41 overload in this file to a kernel template instantiated in qnt_sse41,
 * with ElementwiseShape.inl included ahead of SignRoundingKernels.inl in that namespace. Each
 * float and double pair shares one template, which Lanes sizes at four float or two double lanes
 * per 128-bit vector. The wrappers add no checks of their own.
 */
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/SignRoundingKernels.inl"
} // namespace qnt_sse41

void QNTSSE41::vCopySign (float const* magnitude, float const* sign, float* out, unsigned int count) const
{
    qnt_sse41::vCopySignKernel (magnitude, sign, out, count);
}

void QNTSSE41::vCopySign (double const* magnitude, double const* sign, double* out, unsigned int count) const
{
    qnt_sse41::vCopySignKernel (magnitude, sign, out, count);
}

void QNTSSE41::vFloor (float const* in, float* out, unsigned int count) const
{
    qnt_sse41::vFloorKernel (in, out, count);
}

void QNTSSE41::vFloor (double const* in, double* out, unsigned int count) const
{
    qnt_sse41::vFloorKernel (in, out, count);
}

void QNTSSE41::vFrac (float const* in, float* out, unsigned int count) const
{
    qnt_sse41::vFracKernel (in, out, count);
}

void QNTSSE41::vFrac (double const* in, double* out, unsigned int count) const
{
    qnt_sse41::vFracKernel (in, out, count);
}

// The kernel fills two output arrays, positive and negative, from one input; negate reaches it
// unchanged.
void QNTSSE41::vSignSplit (float const* in, float* positive, float* negative, unsigned int count, bool negate) const
{
    qnt_sse41::vSignSplitKernel (in, positive, negative, count, negate);
}

void QNTSSE41::vSignSplit (double const* in, double* positive, double* negative, unsigned int count, bool negate) const
{
    qnt_sse41::vSignSplitKernel (in, positive, negative, count, negate);
}

// One peak and one scale serve the whole array; vTriNorm below takes neither.
void QNTSSE41::vTri (float const* in, float peak, float scale, float* out, unsigned int count) const
{
    qnt_sse41::vTriKernel (in, peak, scale, out, count);
}

void QNTSSE41::vTri (double const* in, double peak, double scale, double* out, unsigned int count) const
{
    qnt_sse41::vTriKernel (in, peak, scale, out, count);
}

void QNTSSE41::vTriNorm (float const* in, float* out, unsigned int count) const
{
    qnt_sse41::vTriNormKernel (in, out, count);
}

void QNTSSE41::vTriNorm (double const* in, double* out, unsigned int count) const
{
    qnt_sse41::vTriNormKernel (in, out, count);
}
