// AVX-512F: Element-wise extremes keep the 256-bit kernels. They are the AVX2+FMA class's methods, called on
// a stack object (no state), so the code and the bits are those of that class.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

void QNTAVX512F::vMax (float const* a, float const* b, float* out, unsigned int count) const
{
    QNTAVX2FMA().vMax (a, b, out, count);
}

void QNTAVX512F::vMax (double const* a, double const* b, double* out, unsigned int count) const
{
    QNTAVX2FMA().vMax (a, b, out, count);
}

void QNTAVX512F::vMaxMag (float const* a, float const* b, float* out, unsigned int count) const
{
    QNTAVX2FMA().vMaxMag (a, b, out, count);
}

void QNTAVX512F::vMaxMag (double const* a, double const* b, double* out, unsigned int count) const
{
    QNTAVX2FMA().vMaxMag (a, b, out, count);
}

void QNTAVX512F::vRunMaxDown (double const* x, double* out, unsigned int count) const
{
    QNTAVX2FMA().vRunMaxDown (x, out, count);
}

void QNTAVX512F::vRunMaxUp (double const* x, double const* floor, double* out, unsigned int count) const
{
    QNTAVX2FMA().vRunMaxUp (x, floor, out, count);
}
