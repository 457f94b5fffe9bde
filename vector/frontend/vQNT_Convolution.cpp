/*
 * Routes the convolution front end: vQNT_vConv goes straight to vDSP_conv with every caller
 * stride. Downsampling, two-input downsampling and the symmetric FIR go through vQNT_simd with
 * their arguments unchanged. No state is kept between calls.
 */
#include "vQNT_Convolution.h"

#include "platform/accelerate/vDSPConvolution.h"
#include "vector/QNTSIMDChoice.h"

// vDSP_conv reads numOutputs + numTaps - 1 signal elements at signalStride. A negative
// filterStride with filter at its last tap gives convolution, and a positive one gives
// correlation. Non-unit signal and result strides are honoured here, whereas QNTSSE41::vConv does
// not read them.
void vQNT_vConv (const float* signal, int signalStride, const float* filter, int filterStride, float* result,
                 int resultStride, unsigned int numOutputs, unsigned int numTaps)
{
    vDSP_conv (signal, signalStride, filter, filterStride, result, resultStride, numOutputs, numTaps);
}

void vQNT_vConv (const double* signal, int signalStride, const double* filter, int filterStride, double* result,
                 int resultStride, unsigned int numOutputs, unsigned int numTaps)
{
    vDSP_convD (signal, signalStride, filter, filterStride, result, resultStride, numOutputs, numTaps);
}

void vQNT_vDownsample (const float* input, int factor, const float* filter, unsigned int numTaps, float* output,
                       unsigned int numOutputs)
{
    vQNT_simd->vDownsample (input, factor, filter, numTaps, output, numOutputs);
}

void vQNT_vDownsample (const double* input, int factor, const double* filter, unsigned int numTaps, double* output,
                       unsigned int numOutputs)
{
    vQNT_simd->vDownsample (input, factor, filter, numTaps, output, numOutputs);
}

// Both inputs share one factor, filter and tap count, and one call writes both outputs.
void vQNT_vDownsample2 (const float* input1, const float* input2, int factor, const float* filter, unsigned int numTaps,
                        float* output1, float* output2, unsigned int numOutputs)
{
    vQNT_simd->vDownsample2 (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

void vQNT_vDownsample2 (const double* input1, const double* input2, int factor, const double* filter,
                        unsigned int numTaps, double* output1, double* output2, unsigned int numOutputs)
{
    vQNT_simd->vDownsample2 (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

// accumulate is passed through unchanged, and the kernel behind vQNT_simd decides what it does.
void vQNT_vSymmetricFir (const float* input, const float* taps, unsigned int numTaps, float* output,
                         unsigned int numOutputs, bool accumulate)
{
    vQNT_simd->vSymmetricFir (input, taps, numTaps, output, numOutputs, accumulate);
}

void vQNT_vSymmetricFir (const double* input, const double* taps, unsigned int numTaps, double* output,
                         unsigned int numOutputs, bool accumulate)
{
    vQNT_simd->vSymmetricFir (input, taps, numTaps, output, numOutputs, accumulate);
}
