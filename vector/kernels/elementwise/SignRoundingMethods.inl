// The sign, triangle and rounding methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>SignRounding.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vCopySign (float const* magnitude, float const* sign, float* out, unsigned int count) const
{
    kernels::vCopySignKernel (magnitude, sign, out, count);
}

void QNT_SIMD_CLASS::vCopySign (double const* magnitude, double const* sign, double* out, unsigned int count) const
{
    kernels::vCopySignKernel (magnitude, sign, out, count);
}

void QNT_SIMD_CLASS::vFloor (float const* in, float* out, unsigned int count) const
{
    kernels::vFloorKernel (in, out, count);
}

void QNT_SIMD_CLASS::vFloor (double const* in, double* out, unsigned int count) const
{
    kernels::vFloorKernel (in, out, count);
}

void QNT_SIMD_CLASS::vFrac (float const* in, float* out, unsigned int count) const
{
    kernels::vFracKernel (in, out, count);
}

void QNT_SIMD_CLASS::vFrac (double const* in, double* out, unsigned int count) const
{
    kernels::vFracKernel (in, out, count);
}

void QNT_SIMD_CLASS::vSignSplit (float const* in, float* positive, float* negative, unsigned int count,
                                 bool negate) const
{
    kernels::vSignSplitKernel (in, positive, negative, count, negate);
}

void QNT_SIMD_CLASS::vSignSplit (double const* in, double* positive, double* negative, unsigned int count,
                                 bool negate) const
{
    kernels::vSignSplitKernel (in, positive, negative, count, negate);
}

void QNT_SIMD_CLASS::vTri (float const* in, float peak, float scale, float* out, unsigned int count) const
{
    kernels::vTriKernel (in, peak, scale, out, count);
}

void QNT_SIMD_CLASS::vTri (double const* in, double peak, double scale, double* out, unsigned int count) const
{
    kernels::vTriKernel (in, peak, scale, out, count);
}

void QNT_SIMD_CLASS::vTriNorm (float const* in, float* out, unsigned int count) const
{
    kernels::vTriNormKernel (in, out, count);
}

void QNT_SIMD_CLASS::vTriNorm (double const* in, double* out, unsigned int count) const
{
    kernels::vTriNormKernel (in, out, count);
}
