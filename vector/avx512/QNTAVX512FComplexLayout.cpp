// AVX-512F: Interleaved to split complex data keeps the 256-bit kernels. They are the AVX2+FMA class's
// methods, called on a stack object (no state), so the code and the bits are those of that class.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

void QNTAVX512F::vComplexToReal (float const* in, float* real, float* imag, unsigned int count) const
{
    QNTAVX2FMA().vComplexToReal (in, real, imag, count);
}

void QNTAVX512F::vComplexToReal (double const* in, double* real, double* imag, unsigned int count) const
{
    QNTAVX2FMA().vComplexToReal (in, real, imag, count);
}

void QNTAVX512F::vComplexToReal (QNTComplex<float> const* in, float* real, float* imag, unsigned int count) const
{
    QNTAVX2FMA().vComplexToReal (in, real, imag, count);
}

void QNTAVX512F::vComplexToReal (QNTComplex<double> const* in, double* real, double* imag, unsigned int count) const
{
    QNTAVX2FMA().vComplexToReal (in, real, imag, count);
}
