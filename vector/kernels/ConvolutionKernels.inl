// FIR dot products (correlation, convolution, decimation), written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.
//
// Outputs come in blocks of L (the lane count), each with its own vector accumulator; one load of
// L taps serves every output of the block. Lane l of an accumulator sums the products of taps
// q + l in increasing q; the lanes are then added as a pairwise tree, the taps left over after the
// last whole group of L are added one by one, and the outputs after the last whole block are plain
// sums in tap order. The lane count enters the sum, so implementations may differ in the last bits.
// Arrays are read and written unaligned; outputs must not overlap the inputs or the filter.

/** The lanes of v added as a pairwise tree: (l0 + l1) + (l2 + l3), and so on. */
template <typename T> inline T firLaneTree (typename Lanes<T>::V v)
{
    using L = Lanes<T>;
    alignas (64) T lanes[L::count];
    L::store (lanes, v);
    for (unsigned int width = L::count; width > 1; width /= 2)
        for (unsigned int k = 0; k < width / 2; ++k)
            lanes[k] = lanes[2 * k] + lanes[2 * k + 1];
    return lanes[0];
}

/** Taps q ... q + L - 1, read at filter[p * tapStride] (tapStride is 1 or -1). */
template <typename T> inline typename Lanes<T>::V firLoadTaps (const T* filter, long tapStride, unsigned int q)
{
    using L = Lanes<T>;
    if (tapStride == 1)
        return L::loadu (filter + q);

    alignas (64) T taps[L::count];
    for (unsigned int l = 0; l < L::count; ++l)
        taps[l] = filter[-static_cast<long> (q + l)];
    return L::load (taps);
}

/** For each of numChannels signals: out[n] = sum over p < numTaps of in[n * step + p] * filter[p * tapStride],
    for n < numOutputs, all channels sharing each load of the filter.
*/
template <typename T, unsigned int numChannels>
inline void firKernel (const T* const (&inputs)[numChannels], T* const (&outputs)[numChannels], long step,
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
                    accumulators[ch][j] = add (accumulators[ch][j], mul (L::loadu (x), taps));
                }
        }

        for (unsigned int ch = 0; ch < numChannels; ++ch)
            for (unsigned int j = 0; j < lanes; ++j)
            {
                const T* x = inputs[ch] + static_cast<long> (n + j) * step;
                T sum = firLaneTree<T> (accumulators[ch][j]);
                for (unsigned int p = groupedTaps; p < numTaps; ++p)
                    sum = sum + x[p] * tap (p);
                outputs[ch][n + j] = sum;
            }
    }

    for (unsigned int n = blocked; n < numOutputs; ++n)
        for (unsigned int ch = 0; ch < numChannels; ++ch)
        {
            const T* x = inputs[ch] + static_cast<long> (n) * step;
            T sum = T (0);
            for (unsigned int p = 0; p < numTaps; ++p)
                sum = sum + x[p] * tap (p);
            outputs[ch][n] = sum;
        }
}

/** result[n] = sum of signal[n + p] * filter[p * s], s = -1 when filterStride is -1 (the pointer then
    names the last tap) and 1 otherwise. Signal and result are contiguous whatever their strides say.
*/
template <typename T>
inline void vConvKernel (const T* signal, const T* filter, int filterStride, T* result, unsigned int numOutputs,
                         unsigned int numTaps)
{
    const T* const inputs[1]{signal};
    T* const outputs[1]{result};
    firKernel<T, 1> (inputs, outputs, 1, filter, filterStride == -1 ? -1 : 1, numTaps, numOutputs);
}

/** output[n] = sum of input[n * factor + p] * filter[p]. */
template <typename T>
inline void vDownsampleKernel (const T* input, int factor, const T* filter, unsigned int numTaps, T* output,
                               unsigned int numOutputs)
{
    const T* const inputs[1]{input};
    T* const outputs[1]{output};
    firKernel<T, 1> (inputs, outputs, factor, filter, 1, numTaps, numOutputs);
}

/** vDownsample on two signals in one pass; each output has exactly the bits of a single call. */
template <typename T>
inline void vDownsample2Kernel (const T* input1, const T* input2, int factor, const T* filter, unsigned int numTaps,
                                T* output1, T* output2, unsigned int numOutputs)
{
    const T* const inputs[2]{input1, input2};
    T* const outputs[2]{output1, output2};
    firKernel<T, 2> (inputs, outputs, factor, filter, 1, numTaps, numOutputs);
}
