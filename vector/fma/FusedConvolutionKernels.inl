// FIR dot products (correlation, convolution, decimation) for the fused classes. Included inside a
// fused class's namespace after FMALanes.h and ConvolutionKernels.inl (for the lane tree and the tap
// loads); includes nothing itself. The including file provides <cstring>.
//
// The accumulator scheme of the shared kernel, with every product fused into its sum: outputs in
// blocks of L, lane l of an output's accumulator summing taps l, l + L, ... in increasing order, the
// lanes added as a pairwise tree, then the taps after the last whole group one by one; outputs after
// the last whole block are plain fused sums from +0 in tap order. Arrays are read unaligned; outputs
// must not overlap the inputs or the filter.

template <typename T, unsigned int numChannels>
inline void fusedFirKernel (const T* const (&inputs)[numChannels], T* const (&outputs)[numChannels], long step,
                            const T* filter, long tapStride, unsigned int numTaps, unsigned int numOutputs)
{
    using L = Lanes<T>;
    constexpr unsigned int lanes = L::count;
    const unsigned int blocked = numOutputs - numOutputs % lanes;
    const unsigned int groupedTaps = numTaps - numTaps % lanes;
    const auto tap = [filter, tapStride] (unsigned int p) { return filter[static_cast<long> (p) * tapStride]; };

    for (unsigned int n = 0; n < blocked; n += lanes)
    {
        typename L::V accumulators[numChannels][lanes];
        for (auto& perChannel : accumulators)
            for (auto& accumulator : perChannel)
                accumulator = L::zero();

        for (unsigned int q = 0; q < groupedTaps; q += lanes)
        {
            const auto taps = firLoadTaps (filter, tapStride, q);
            for (unsigned int ch = 0; ch < numChannels; ++ch)
                for (unsigned int j = 0; j < lanes; ++j)
                {
                    const T* x = inputs[ch] + static_cast<long> (n + j) * step + q;
                    accumulators[ch][j] = fma (L::loadu (x), taps, accumulators[ch][j]);
                }
        }

        for (unsigned int ch = 0; ch < numChannels; ++ch)
            for (unsigned int j = 0; j < lanes; ++j)
            {
                const T* x = inputs[ch] + static_cast<long> (n + j) * step;
                T sum = firLaneTree<T> (accumulators[ch][j]);
                for (unsigned int p = groupedTaps; p < numTaps; ++p)
                    sum = fma (x[p], tap (p), sum);
                outputs[ch][n + j] = sum;
            }
    }

    if (numTaps == 0 && numChannels == 1)
    {
        // Nothing to sum: the outputs after the blocks are zero bytes.
        if (numOutputs > blocked)
            std::memset (outputs[0] + blocked, 0, sizeof (T) * (numOutputs - blocked));
        return;
    }

    for (unsigned int n = blocked; n < numOutputs; ++n)
    {
        T sums[numChannels];
        for (auto& sum : sums)
            sum = T (0);
        for (unsigned int p = 0; p < numTaps; ++p)
            for (unsigned int ch = 0; ch < numChannels; ++ch)
                sums[ch] = fma (inputs[ch][static_cast<long> (n) * step + p], tap (p), sums[ch]);
        for (unsigned int ch = 0; ch < numChannels; ++ch)
            outputs[ch][n] = sums[ch];
    }
}

/** result[n] = sum of signal[n + p] * filter[p * s], s = -1 when filterStride is -1 (the pointer then
    names the last tap) and 1 for every other stride. Signal and result are contiguous whatever their
    strides say.
*/
template <typename T>
inline void fusedConvKernel (const T* signal, const T* filter, int filterStride, T* result, unsigned int numOutputs,
                             unsigned int numTaps)
{
    const T* const inputs[1]{signal};
    T* const outputs[1]{result};
    fusedFirKernel<T, 1> (inputs, outputs, 1, filter, filterStride == -1 ? -1 : 1, numTaps, numOutputs);
}

/** output[n] = sum of input[n * factor + p] * filter[p], the index formed in 64 bits. */
template <typename T>
inline void fusedDownsampleKernel (const T* input, int factor, const T* filter, unsigned int numTaps, T* output,
                                   unsigned int numOutputs)
{
    const T* const inputs[1]{input};
    T* const outputs[1]{output};
    fusedFirKernel<T, 1> (inputs, outputs, factor, filter, 1, numTaps, numOutputs);
}

/** vDownsample on two signals in one pass; each output has exactly the bits of a single call. */
template <typename T>
inline void fusedDownsample2Kernel (const T* input1, const T* input2, int factor, const T* filter, unsigned int numTaps,
                                    T* output1, T* output2, unsigned int numOutputs)
{
    const T* const inputs[2]{input1, input2};
    T* const outputs[2]{output1, output2};
    fusedFirKernel<T, 2> (inputs, outputs, factor, filter, 1, numTaps, numOutputs);
}
