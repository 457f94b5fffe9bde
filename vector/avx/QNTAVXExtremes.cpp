#include "AVXLanes.h"
#include "QNTAVX.h"

namespace qnt_avx
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/ExtremesKernels.inl"
} // namespace qnt_avx

void QNTAVX::vMax (float const* a, float const* b, float* out, unsigned int count) const
{
    qnt_avx::vMaxKernel (a, b, out, count);
}

void QNTAVX::vMax (double const* a, double const* b, double* out, unsigned int count) const
{
    qnt_avx::vMaxKernel (a, b, out, count);
}

void QNTAVX::vMaxMag (float const* a, float const* b, float* out, unsigned int count) const
{
    qnt_avx::vMaxMagKernel (a, b, out, count);
}

void QNTAVX::vMaxMag (double const* a, double const* b, double* out, unsigned int count) const
{
    qnt_avx::vMaxMagKernel (a, b, out, count);
}
