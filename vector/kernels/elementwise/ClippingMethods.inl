// The clipping and threshold methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>Clipping.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vClip (float const* in, float low, float high, float* out, unsigned int count) const
{
    kernels::vClipKernel (in, low, high, out, count);
}

void QNT_SIMD_CLASS::vClip (double const* in, double low, double high, double* out, unsigned int count) const
{
    kernels::vClipKernel (in, low, high, out, count);
}

void QNT_SIMD_CLASS::vThreshold (float const* in, float threshold, float* out, unsigned int count) const
{
    kernels::vThresholdKernel (in, threshold, out, count);
}

void QNT_SIMD_CLASS::vThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    kernels::vThresholdKernel (in, threshold, out, count);
}

void QNT_SIMD_CLASS::vThreshSignedConst (float const* in, float threshold, float constant, float* out,
                                         unsigned int count) const
{
    kernels::vThreshSignedConstKernel (in, threshold, constant, out, count);
}

void QNT_SIMD_CLASS::vThreshSignedConst (double const* in, double threshold, double constant, double* out,
                                         unsigned int count) const
{
    kernels::vThreshSignedConstKernel (in, threshold, constant, out, count);
}

void QNT_SIMD_CLASS::vSignedThreshold (float const* in, float threshold, float* out, unsigned int count) const
{
    kernels::vSignedThresholdKernel (in, threshold, out, count);
}

void QNT_SIMD_CLASS::vSignedThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    kernels::vSignedThresholdKernel (in, threshold, out, count);
}
