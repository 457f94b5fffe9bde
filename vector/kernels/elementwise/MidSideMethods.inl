// The mid/side and crossfade methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>MidSide.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vCrossfade (float const* a, float const* b, float const* c, float* out, unsigned int count) const
{
    kernels::vCrossfadeKernel (a, b, c, out, count);
}

void QNT_SIMD_CLASS::vCrossfade (double const* a, double const* b, double const* c, double* out,
                                 unsigned int count) const
{
    kernels::vCrossfadeKernel (a, b, c, out, count);
}

void QNT_SIMD_CLASS::vMidSide (float const* a, float const* b, float* out1, float* out2, unsigned int count,
                               bool encode) const
{
    kernels::vMidSideKernel (a, b, out1, out2, count, encode);
}

void QNT_SIMD_CLASS::vMidSide (double const* a, double const* b, double* out1, double* out2, unsigned int count,
                               bool encode) const
{
    kernels::vMidSideKernel (a, b, out1, out2, count, encode);
}
