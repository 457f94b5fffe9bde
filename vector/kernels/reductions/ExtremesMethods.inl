// The element-wise extremes methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>Extremes.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vMax (float const* a, float const* b, float* out, unsigned int count) const
{
    kernels::vMaxKernel (a, b, out, count);
}

void QNT_SIMD_CLASS::vMax (double const* a, double const* b, double* out, unsigned int count) const
{
    kernels::vMaxKernel (a, b, out, count);
}

void QNT_SIMD_CLASS::vMaxMag (float const* a, float const* b, float* out, unsigned int count) const
{
    kernels::vMaxMagKernel (a, b, out, count);
}

void QNT_SIMD_CLASS::vMaxMag (double const* a, double const* b, double* out, unsigned int count) const
{
    kernels::vMaxMagKernel (a, b, out, count);
}
