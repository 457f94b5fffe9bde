// AVX-512F: The mid/side matrix on 512-bit vectors (32 floats or 16 doubles a step); it is per element, so
// its bits do not depend on the width. The others are the AVX2+FMA class's methods, called on a stack object
// (no state): the same code and bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

namespace qnt_avx512f
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/MidSideKernels.inl"
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

void QNTAVX512F::vCrossfade (float const* a, float const* b, float const* c, float* out, unsigned int count) const
{
    QNTAVX2FMA().vCrossfade (a, b, c, out, count);
}

void QNTAVX512F::vCrossfade (double const* a, double const* b, double const* c, double* out, unsigned int count) const
{
    QNTAVX2FMA().vCrossfade (a, b, c, out, count);
}

void QNTAVX512F::vMidSide (float const* a, float const* b, float* out1, float* out2, unsigned int count,
                           bool encode) const
{
    kernels::vMidSideKernel (a, b, out1, out2, count, encode);
}

void QNTAVX512F::vMidSide (double const* a, double const* b, double* out1, double* out2, unsigned int count,
                           bool encode) const
{
    kernels::vMidSideKernel (a, b, out1, out2, count, encode);
}
