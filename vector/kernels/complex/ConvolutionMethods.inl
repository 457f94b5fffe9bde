// The convolution and decimation methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>Convolution.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

// The kernel's signal and result are always contiguous: their strides are not read.
void QNT_SIMD_CLASS::vConv (float const* signal, int, float const* filter, int filterStride, float* result, int,
                            unsigned int numOutputs, unsigned int numTaps) const
{
    kernels::vConvKernel (signal, filter, filterStride, result, numOutputs, numTaps);
}

void QNT_SIMD_CLASS::vConv (double const* signal, int, double const* filter, int filterStride, double* result, int,
                            unsigned int numOutputs, unsigned int numTaps) const
{
    kernels::vConvKernel (signal, filter, filterStride, result, numOutputs, numTaps);
}

void QNT_SIMD_CLASS::vDownsample (float const* input, int factor, float const* filter, unsigned int numTaps,
                                  float* output, unsigned int numOutputs) const
{
    kernels::vDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNT_SIMD_CLASS::vDownsample (double const* input, int factor, double const* filter, unsigned int numTaps,
                                  double* output, unsigned int numOutputs) const
{
    kernels::vDownsampleKernel (input, factor, filter, numTaps, output, numOutputs);
}

void QNT_SIMD_CLASS::vDownsample2 (float const* input1, float const* input2, int factor, float const* filter,
                                   unsigned int numTaps, float* output1, float* output2, unsigned int numOutputs) const
{
    kernels::vDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

void QNT_SIMD_CLASS::vDownsample2 (double const* input1, double const* input2, int factor, double const* filter,
                                   unsigned int numTaps, double* output1, double* output2,
                                   unsigned int numOutputs) const
{
    kernels::vDownsample2Kernel (input1, input2, factor, filter, numTaps, output1, output2, numOutputs);
}

void QNT_SIMD_CLASS::vSymmetricFir (float const* input, float const* taps, unsigned int numTaps, float* output,
                                    unsigned int numOutputs, bool accumulate) const
{
    kernels::symmetricFirKernel (input, taps, numTaps, output, numOutputs, accumulate,
                                 [] (auto a, auto b, auto c) { return kernels::add (kernels::mul (a, b), c); });
}

void QNT_SIMD_CLASS::vSymmetricFir (double const* input, double const* taps, unsigned int numTaps, double* output,
                                    unsigned int numOutputs, bool accumulate) const
{
    kernels::symmetricFirKernel (input, taps, numTaps, output, numOutputs, accumulate,
                                 [] (auto a, auto b, auto c) { return kernels::add (kernels::mul (a, b), c); });
}
