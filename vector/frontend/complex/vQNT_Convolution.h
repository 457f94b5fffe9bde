#pragma once

// Front end of the FIR correlation, convolution and decimation. No state, no allocation, no lock;
// any thread. Outputs must not overlap the inputs or the filter.

/** result[n * resultStride] = sum over p < numTaps of signal[(n + p) * signalStride] * filter[p * filterStride],
    for n < numOutputs, summed in tap order. Every stride is honoured; with a negative filterStride the
    filter pointer names the filter's last tap (convolution), with a positive one its first (correlation).
*/
void vQNT_vConv (const float* signal, int signalStride, const float* filter, int filterStride, float* result,
                 int resultStride, unsigned int numOutputs, unsigned int numTaps);
void vQNT_vConv (const double* signal, int signalStride, const double* filter, int filterStride, double* result,
                 int resultStride, unsigned int numOutputs, unsigned int numTaps);

/** output[n] = sum over p < numTaps of input[n * factor + p] * filter[p]: filtering and decimation in one. */
void vQNT_vDownsample (const float* input, int factor, const float* filter, unsigned int numTaps, float* output,
                       unsigned int numOutputs);
void vQNT_vDownsample (const double* input, int factor, const double* filter, unsigned int numTaps, double* output,
                       unsigned int numOutputs);

/** vQNT_vDownsample on two signals with one filter; each output has the bits of a single call. */
void vQNT_vDownsample2 (const float* input1, const float* input2, int factor, const float* filter, unsigned int numTaps,
                        float* output1, float* output2, unsigned int numOutputs);
void vQNT_vDownsample2 (const double* input1, const double* input2, int factor, const double* filter,
                        unsigned int numTaps, double* output1, double* output2, unsigned int numOutputs);

/** output[n] = sum over p < numTaps of input[n + p] * taps[p] for n < numOutputs, for a symmetric filter
    (taps[p] == taps[numTaps - 1 - p]) of which only the first (numTaps + 1) / 2 taps are read: each
    mirrored pair of samples is added before its one multiply, half the products of a plain FIR.
    Summed from the outer pair inwards, the centre tap last; with accumulate the sum starts from
    output[n] instead of 0. Every output is summed in that order whatever the lane count, so classes
    that round alike (the fused ones, or the others) give the same bits.
*/
void vQNT_vSymmetricFir (const float* input, const float* taps, unsigned int numTaps, float* output,
                         unsigned int numOutputs, bool accumulate);
void vQNT_vSymmetricFir (const double* input, const double* taps, unsigned int numTaps, double* output,
                         unsigned int numOutputs, bool accumulate);
