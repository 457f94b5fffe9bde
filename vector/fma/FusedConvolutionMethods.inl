// The convolution and decimation methods of the fused classes, forwarding to the fused FIR kernels.
// Included at the end of QNT<Class>Convolution.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`. Includes nothing.

// The kernel's signal and result are always contiguous: their strides are not read.
void QNT_SIMD_CLASS::vConv (float const* signal, int, float const* filter, int filterStride, float* result, int,
                            unsigned int numOutputs, unsigned int numTaps) const
{
    kernels::fusedConvKernel (signal, filter, filterStride, result, numOutputs, numTaps);
}

void QNT_SIMD_CLASS::vConv (double const* signal, int, double const* filter, int filterStride, double* result, int,
                            unsigned int numOutputs, unsigned int numTaps) const
{
    kernels::fusedConvKernel (signal, filter, filterStride, result, numOutputs, numTaps);
}

void QNT_SIMD_CLASS::vDownsample (float const* input, int factor, float const* filter, unsigned int numTaps,
                                  float* output, unsigned int numOutputs) const
{
    kernels::fusedDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNT_SIMD_CLASS::vDownsample (double const* input, int factor, double const* filter, unsigned int numTaps,
                                  double* output, unsigned int numOutputs) const
{
    kernels::fusedDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNT_SIMD_CLASS::vDownsample2 (float const* input1, float const* input2, int factor, float const* filter,
                                   unsigned int numTaps, float* output1, float* output2, unsigned int numOutputs) const
{
    kernels::fusedDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

void QNT_SIMD_CLASS::vDownsample2 (double const* input1, double const* input2, int factor, double const* filter,
                                   unsigned int numTaps, double* output1, double* output2,
                                   unsigned int numOutputs) const
{
    kernels::fusedDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

void QNT_SIMD_CLASS::vSymmetricFir (float const* input, float const* taps, unsigned int numTaps, float* output,
                                    unsigned int numOutputs, bool accumulate) const
{
    kernels::symmetricFirKernel (input, taps, numTaps, output, numOutputs, accumulate,
                                 [] (auto a, auto b, auto c) { return kernels::fma (a, b, c); });
}

void QNT_SIMD_CLASS::vSymmetricFir (double const* input, double const* taps, unsigned int numTaps, double* output,
                                    unsigned int numOutputs, bool accumulate) const
{
    kernels::symmetricFirKernel (input, taps, numTaps, output, numOutputs, accumulate,
                                 [] (auto a, auto b, auto c) { return kernels::fma (a, b, c); });
}
