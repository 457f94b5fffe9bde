/*
 * Instantiates the shared convolution kernels in qnt_sse41 and forwards QNTSSE41's convolution and
 * downsampling members to them. Only the filter's stride reaches vConvKernel, so callers with
 * strided signal or result buffers must pack them first. The front end's vQNT_vConv does not reach
 * this member, because it calls vDSP_conv instead.
 */
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ConvolutionKernels.inl"
}

// The kernel's signal and result are always contiguous: their strides are not read.
void QNTSSE41::vConv (float const* signal, int, float const* filter, int filterStride, float* result, int,
                      unsigned int numOutputs, unsigned int numTaps) const
{
    // filterStride is passed on unchanged, including a negative value, and nothing here checks it.
    qnt_sse41::vConvKernel (signal, filter, filterStride, result, numOutputs, numTaps);
}

void QNTSSE41::vConv (double const* signal, int, double const* filter, int filterStride, double* result, int,
                      unsigned int numOutputs, unsigned int numTaps) const
{
    qnt_sse41::vConvKernel (signal, filter, filterStride, result, numOutputs, numTaps);
}

// factor and numTaps are passed unchecked, so a zero or negative factor reaches the kernel as it
// is.
void QNTSSE41::vDownsample (float const* input, int factor, float const* filter, unsigned int numTaps, float* output,
                            unsigned int numOutputs) const
{
    qnt_sse41::vDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNTSSE41::vDownsample (double const* input, int factor, double const* filter, unsigned int numTaps, double* output,
                            unsigned int numOutputs) const
{
    qnt_sse41::vDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

// One call handles two inputs with a shared factor and filter.
void QNTSSE41::vDownsample2 (float const* input1, float const* input2, int factor, float const* filter,
                             unsigned int numTaps, float* output1, float* output2, unsigned int numOutputs) const
{
    qnt_sse41::vDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

void QNTSSE41::vDownsample2 (double const* input1, double const* input2, int factor, double const* filter,
                             unsigned int numTaps, double* output1, double* output2, unsigned int numOutputs) const
{
    qnt_sse41::vDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}
