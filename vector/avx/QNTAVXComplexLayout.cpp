// Interleaved to split complex data on the AVX implementation.

#include "QNTAVX.h"
#include "AVXLanes.h"

namespace qnt_avx
{
#include "../kernels/ComplexLayoutKernels.inl"
} // namespace qnt_avx

void QNTAVX::vComplexToReal (float const* in, float* real, float* imag, unsigned int count) const
{
    qnt_avx::vComplexToRealKernel (in, real, imag, count);
}

void QNTAVX::vComplexToReal (double const* in, double* real, double* imag, unsigned int count) const
{
    qnt_avx::vComplexToRealKernel (in, real, imag, count);
}

void QNTAVX::vComplexToReal (QNTComplex<float> const* in, float* real, float* imag, unsigned int count) const
{
    qnt_avx::vComplexToRealKernel (in, real, imag, count);
}

void QNTAVX::vComplexToReal (QNTComplex<double> const* in, double* real, double* imag, unsigned int count) const
{
    qnt_avx::vComplexToRealKernel (in, real, imag, count);
}
