/*
 * Instantiates the polynomial kernels inside qnt_avx and forwards each float and double overload
 * of QNTAVX to the template of the same name.
 */
#include "AVXLanes.h"
#include "QNTAVX.h"

namespace qnt_avx
{
#include "../kernels/PolynomialsKernels.inl"
}

void QNTAVX::vInterpQuad (float const* a, float const* b, float* c, unsigned int count) const
{
    qnt_avx::vInterpQuadKernel (a, b, c, count);
}

void QNTAVX::vInterpQuad (double const* a, double const* b, double* c, unsigned int count) const
{
    qnt_avx::vInterpQuadKernel (a, b, c, count);
}

// Passes numCoefficients and count to the kernel unchanged, with no check here.
void QNTAVX::vPoly (float const* a, float const* b, unsigned int numCoefficients, float* c, unsigned int count) const
{
    qnt_avx::vPolyKernel (a, b, numCoefficients, c, count);
}

void QNTAVX::vPoly (double const* a, double const* b, unsigned int numCoefficients, double* c, unsigned int count) const
{
    qnt_avx::vPolyKernel (a, b, numCoefficients, c, count);
}
