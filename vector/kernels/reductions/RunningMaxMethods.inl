// The running-maximum methods, forwarding to their kernels: written once for every implementation.
// Included after `#define QNT_SIMD_CLASS <the class>` and `namespace kernels = <its namespace>;`.
// Includes nothing.

void QNT_SIMD_CLASS::vRunMaxDown (double const* x, double* out, unsigned int count) const
{
    kernels::vRunMaxDownKernel (x, out, count);
}

void QNT_SIMD_CLASS::vRunMaxUp (double const* x, double const* floor, double* out, unsigned int count) const
{
    kernels::vRunMaxUpKernel (x, floor, out, count);
}
