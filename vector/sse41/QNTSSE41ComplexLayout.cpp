// Interleaved to split complex data on the SSE41 implementation.

#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ComplexLayoutKernels.inl"
} // namespace qnt_sse41

void QNTSSE41::vComplexToReal (float const* in, float* real, float* imag, unsigned int count) const
{
    qnt_sse41::vComplexToRealKernel (in, real, imag, count);
}

void QNTSSE41::vComplexToReal (double const* in, double* real, double* imag, unsigned int count) const
{
    qnt_sse41::vComplexToRealKernel (in, real, imag, count);
}

void QNTSSE41::vComplexToReal (QNTComplex<float> const* in, float* real, float* imag, unsigned int count) const
{
    qnt_sse41::vComplexToRealKernel (in, real, imag, count);
}

void QNTSSE41::vComplexToReal (QNTComplex<double> const* in, double* real, double* imag, unsigned int count) const
{
    qnt_sse41::vComplexToRealKernel (in, real, imag, count);
}
