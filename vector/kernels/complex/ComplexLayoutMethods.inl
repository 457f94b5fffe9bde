// The complex layout methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>ComplexLayout.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vComplexToReal (float const* in, float* real, float* imag, unsigned int count) const
{
    kernels::vComplexToRealKernel (in, real, imag, count);
}

void QNT_SIMD_CLASS::vComplexToReal (double const* in, double* real, double* imag, unsigned int count) const
{
    kernels::vComplexToRealKernel (in, real, imag, count);
}

void QNT_SIMD_CLASS::vComplexToReal (QNTComplex<float> const* in, float* real, float* imag, unsigned int count) const
{
    kernels::vComplexToRealKernel (in, real, imag, count);
}

void QNT_SIMD_CLASS::vComplexToReal (QNTComplex<double> const* in, double* real, double* imag, unsigned int count) const
{
    kernels::vComplexToRealKernel (in, real, imag, count);
}
