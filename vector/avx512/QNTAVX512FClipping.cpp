// AVX-512F: Clipping and thresholds keep the 256-bit kernels. They are the AVX2+FMA class's methods, called
// on a stack object (no state), so the code and the bits are those of that class.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

void QNTAVX512F::vClip (float const* in, float low, float high, float* out, unsigned int count) const
{
    QNTAVX2FMA().vClip (in, low, high, out, count);
}

void QNTAVX512F::vClip (double const* in, double low, double high, double* out, unsigned int count) const
{
    QNTAVX2FMA().vClip (in, low, high, out, count);
}

void QNTAVX512F::vThreshold (float const* in, float threshold, float* out, unsigned int count) const
{
    QNTAVX2FMA().vThreshold (in, threshold, out, count);
}

void QNTAVX512F::vThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    QNTAVX2FMA().vThreshold (in, threshold, out, count);
}

void QNTAVX512F::vThreshSignedConst (float const* in, float threshold, float constant, float* out,
                                     unsigned int count) const
{
    QNTAVX2FMA().vThreshSignedConst (in, threshold, constant, out, count);
}

void QNTAVX512F::vThreshSignedConst (double const* in, double threshold, double constant, double* out,
                                     unsigned int count) const
{
    QNTAVX2FMA().vThreshSignedConst (in, threshold, constant, out, count);
}

void QNTAVX512F::vSignedThreshold (float const* in, float threshold, float* out, unsigned int count) const
{
    QNTAVX2FMA().vSignedThreshold (in, threshold, out, count);
}

void QNTAVX512F::vSignedThreshold (double const* in, double threshold, double* out, unsigned int count) const
{
    QNTAVX2FMA().vSignedThreshold (in, threshold, out, count);
}
