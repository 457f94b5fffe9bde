// The clipping and threshold methods of the fused classes: the signed threshold is their own, the
// rest are the shared kernels. Included at the end of QNT<Class>Clipping.cpp after
// `#define QNT_SIMD_CLASS <the class>` and `namespace kernels = <its namespace>;`. Includes nothing.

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
    kernels::fusedSignedThresholdKernel (in, threshold, out, count);
}

void QNT_SIMD_CLASS::vSignedThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    kernels::fusedSignedThresholdKernel (in, threshold, out, count);
}
