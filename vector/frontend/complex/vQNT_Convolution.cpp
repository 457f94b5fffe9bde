/*
 * Passes vQNT_vConv straight to vDSP_conv and vDSP_convD. The strides, a negative filter stride
 * included, and both counts reach the routine unchanged, so the summing order is that routine's.
 */
#include "vQNT_Convolution.h"

#include "platform/accelerate/vDSPConvolution.h"
#include "vector/QNTSIMDChoice.h"

#define QNT_SIMD_FORWARDS_Convolution QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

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
