#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ClippingKernels.inl"
#include "../kernels/ElementwiseShape.inl"
} // namespace qnt_sse41

void QNTSSE41::vClip (float const* in, float low, float high, float* out, unsigned int count) const
{
    qnt_sse41::vClipKernel (in, low, high, out, count);
}

void QNTSSE41::vClip (double const* in, double low, double high, double* out, unsigned int count) const
{
    qnt_sse41::vClipKernel (in, low, high, out, count);
}

void QNTSSE41::vThreshold (float const* in, float threshold, float* out, unsigned int count) const
{
    qnt_sse41::vThresholdKernel (in, threshold, out, count);
}

void QNTSSE41::vThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    qnt_sse41::vThresholdKernel (in, threshold, out, count);
}

void QNTSSE41::vThreshSignedConst (float const* in, float threshold, float constant, float* out,
                                   unsigned int count) const
{
    qnt_sse41::vThreshSignedConstKernel (in, threshold, constant, out, count);
}

void QNTSSE41::vThreshSignedConst (double const* in, double threshold, double constant, double* out,
                                   unsigned int count) const
{
    qnt_sse41::vThreshSignedConstKernel (in, threshold, constant, out, count);
}

void QNTSSE41::vSignedThreshold (float const* in, float threshold, float* out, unsigned int count) const
{
    qnt_sse41::vSignedThresholdKernel (in, threshold, out, count);
}

void QNTSSE41::vSignedThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    qnt_sse41::vSignedThresholdKernel (in, threshold, out, count);
}
