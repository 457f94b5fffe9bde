#include "AVXLanes.h"
#include "QNTAVX.h"

namespace qnt_avx
{
#include "../kernels/ClippingKernels.inl"
#include "../kernels/ElementwiseShape.inl"
} // namespace qnt_avx

void QNTAVX::vClip (float const* in, float low, float high, float* out, unsigned int count) const
{
    qnt_avx::vClipKernel (in, low, high, out, count);
}

void QNTAVX::vClip (double const* in, double low, double high, double* out, unsigned int count) const
{
    qnt_avx::vClipKernel (in, low, high, out, count);
}

void QNTAVX::vThreshold (float const* in, float threshold, float* out, unsigned int count) const
{
    qnt_avx::vThresholdKernel (in, threshold, out, count);
}

void QNTAVX::vThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    qnt_avx::vThresholdKernel (in, threshold, out, count);
}

void QNTAVX::vThreshSignedConst (float const* in, float threshold, float constant, float* out, unsigned int count) const
{
    qnt_avx::vThreshSignedConstKernel (in, threshold, constant, out, count);
}

void QNTAVX::vThreshSignedConst (double const* in, double threshold, double constant, double* out,
                                 unsigned int count) const
{
    qnt_avx::vThreshSignedConstKernel (in, threshold, constant, out, count);
}

void QNTAVX::vSignedThreshold (float const* in, float threshold, float* out, unsigned int count) const
{
    qnt_avx::vSignedThresholdKernel (in, threshold, out, count);
}

void QNTAVX::vSignedThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    qnt_avx::vSignedThresholdKernel (in, threshold, out, count);
}
