// AVX-512F: Sign, triangle, rounding and fraction keep the 256-bit kernels. They are the AVX2+FMA class's
// methods, called on a stack object (no state), so the code and the bits are those of that class.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

// magnitude and sign have the same type, so a swapped pair would compile without warning.
// Magnitude must stay first, as the AVX2+FMA method takes it.
void QNTAVX512F::vCopySign (float const* magnitude, float const* sign, float* out, unsigned int count) const
{
    QNTAVX2FMA().vCopySign (magnitude, sign, out, count);
}

void QNTAVX512F::vCopySign (double const* magnitude, double const* sign, double* out, unsigned int count) const
{
    QNTAVX2FMA().vCopySign (magnitude, sign, out, count);
}

void QNTAVX512F::vFloor (float const* in, float* out, unsigned int count) const
{
    QNTAVX2FMA().vFloor (in, out, count);
}

void QNTAVX512F::vFloor (double const* in, double* out, unsigned int count) const
{
    QNTAVX2FMA().vFloor (in, out, count);
}

void QNTAVX512F::vFrac (float const* in, float* out, unsigned int count) const { QNTAVX2FMA().vFrac (in, out, count); }

void QNTAVX512F::vFrac (double const* in, double* out, unsigned int count) const
{
    QNTAVX2FMA().vFrac (in, out, count);
}

// positive and negative are two separate outputs of count elements each. negate is passed on
// unchanged, so its meaning is whatever the AVX2+FMA method gives it.
void QNTAVX512F::vSignSplit (float const* in, float* positive, float* negative, unsigned int count, bool negate) const
{
    QNTAVX2FMA().vSignSplit (in, positive, negative, count, negate);
}

void QNTAVX512F::vSignSplit (double const* in, double* positive, double* negative, unsigned int count,
                             bool negate) const
{
    QNTAVX2FMA().vSignSplit (in, positive, negative, count, negate);
}

// peak and scale are both scalars of the element type, so they are passed in this order with
// nothing to catch a swap.
void QNTAVX512F::vTri (float const* in, float peak, float scale, float* out, unsigned int count) const
{
    QNTAVX2FMA().vTri (in, peak, scale, out, count);
}

void QNTAVX512F::vTri (double const* in, double peak, double scale, double* out, unsigned int count) const
{
    QNTAVX2FMA().vTri (in, peak, scale, out, count);
}

void QNTAVX512F::vTriNorm (float const* in, float* out, unsigned int count) const
{
    QNTAVX2FMA().vTriNorm (in, out, count);
}

void QNTAVX512F::vTriNorm (double const* in, double* out, unsigned int count) const
{
    QNTAVX2FMA().vTriNorm (in, out, count);
}
