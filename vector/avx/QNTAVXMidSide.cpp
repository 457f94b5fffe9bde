#include "AVXLanes.h"
#include "QNTAVX.h"

namespace qnt_avx
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/MidSideKernels.inl"
} // namespace qnt_avx

void QNTAVX::vCrossfade (float const* a, float const* b, float const* c, float* out, unsigned int count) const
{
    qnt_avx::vCrossfadeKernel (a, b, c, out, count);
}

void QNTAVX::vCrossfade (double const* a, double const* b, double const* c, double* out, unsigned int count) const
{
    qnt_avx::vCrossfadeKernel (a, b, c, out, count);
}

void QNTAVX::vMidSide (float const* a, float const* b, float* out1, float* out2, unsigned int count, bool encode) const
{
    qnt_avx::vMidSideKernel (a, b, out1, out2, count, encode);
}

void QNTAVX::vMidSide (double const* a, double const* b, double* out1, double* out2, unsigned int count,
                       bool encode) const
{
    qnt_avx::vMidSideKernel (a, b, out1, out2, count, encode);
}
