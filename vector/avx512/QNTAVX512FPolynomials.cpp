// AVX-512F: Polynomials on 512-bit vectors; per element, so the bits do not depend on the width. The others
// are the AVX2+FMA class's methods, called on a stack object (no state): the same code and bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

namespace qnt_avx512f
{
#include "vector/fma/FusedPolynomialsKernels.inl"
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

void QNTAVX512F::vInterpQuad (float const* a, float const* b, float* c, unsigned int count) const
{
    QNTAVX2FMA().vInterpQuad (a, b, c, count);
}

void QNTAVX512F::vInterpQuad (double const* a, double const* b, double* c, unsigned int count) const
{
    QNTAVX2FMA().vInterpQuad (a, b, c, count);
}

void QNTAVX512F::vPoly (float const* a, float const* b, unsigned int numCoefficients, float* c,
                        unsigned int count) const
{
    kernels::vPolyKernel (a, b, numCoefficients, c, count);
}

void QNTAVX512F::vPoly (double const* a, double const* b, unsigned int numCoefficients, double* c,
                        unsigned int count) const
{
    kernels::vPolyKernel (a, b, numCoefficients, c, count);
}
