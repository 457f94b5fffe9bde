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

/** output[n] = (accumulate ? output[n] : 0) + the sum over i < numTaps / 2 of
    taps[i] * (input[n + i] + input[n + numTaps - 1 - i]), plus taps[numTaps / 2] * input[n + numTaps / 2]
    last when numTaps is odd: a symmetric filter, of which only the first (numTaps + 1) / 2 taps are
    read, with each mirrored pair of samples added before its one multiply. mulAdd (a, b, c) is
    a * b + c, rounded once in the fused classes and twice in the others.
    The vectors run across outputs, never across taps, so each output is summed in the same order
    whatever the lane count: every class with the same mulAdd gives the same bits. */
// The windows of neighbouring outputs overlap, and at -O3 GCC carries loads from one pass of the
// tap loop to a later one in more registers than there are, spilling them to the stack: the plain
// loads from the cache are cheaper.
template <typename T, typename MulAdd>
__attribute__ ((optimize ("no-predictive-commoning"))) inline void
symmetricFirKernel (const T* input, const T* taps, unsigned int numTaps, T* output, unsigned int numOutputs,
                    bool accumulate, MulAdd mulAdd)
{
    using L = Lanes<T>;
    constexpr unsigned int lanes = L::count;
    const unsigned int pairs = numTaps / 2;
    const bool centre = numTaps % 2 != 0;
    const long last = static_cast<long> (numTaps) - 1;
    unsigned int n = 0;

    // Four vectors of outputs share each broadcast tap, and four pairs go per pass of the loop, so
    // the loads, adds and multiply-adds are nearly all the work.
    constexpr unsigned int width = 4;
    for (; n + width * lanes <= numOutputs; n += width * lanes)
    {
        const T* x = input + n;
        typename L::V sums[width];
        for (unsigned int u = 0; u < width; ++u)
            sums[u] = accumulate ? L::loadu (output + n + u * lanes) : L::zero();

        constexpr unsigned int step = 4;
        unsigned int i = 0;
        for (; i + step <= pairs; i += step)
        {
            typename L::V tap[step];
            for (unsigned int k = 0; k < step; ++k)
                tap[k] = L::set1 (taps[i + k]);
            const T* mirror = x + last - i;
            for (unsigned int u = 0; u < width; ++u)
                for (unsigned int k = 0; k < step; ++k)
                {
                    const unsigned int at = u * lanes;
                    sums[u] = mulAdd (add (L::loadu (x + i + k + at), L::loadu (mirror - k + at)), tap[k], sums[u]);
                }
        }
        for (; i < pairs; ++i)
        {
            const auto tap = L::set1 (taps[i]);
            for (unsigned int u = 0; u < width; ++u)
                sums[u] =
                    mulAdd (add (L::loadu (x + i + u * lanes), L::loadu (x + last - i + u * lanes)), tap, sums[u]);
        }
        if (centre)
        {
            const auto tap = L::set1 (taps[pairs]);
            for (unsigned int u = 0; u < width; ++u)
                sums[u] = mulAdd (L::loadu (x + pairs + u * lanes), tap, sums[u]);
        }
        for (unsigned int u = 0; u < width; ++u)
            L::storeu (output + n + u * lanes, sums[u]);
    }

    for (; n + lanes <= numOutputs; n += lanes)
    {
        const T* x = input + n;
        auto sum = accumulate ? L::loadu (output + n) : L::zero();
        for (unsigned int i = 0; i < pairs; ++i)
            sum = mulAdd (add (L::loadu (x + i), L::loadu (x + last - i)), L::set1 (taps[i]), sum);
        if (centre)
            sum = mulAdd (L::loadu (x + pairs), L::set1 (taps[pairs]), sum);
        L::storeu (output + n, sum);
    }

    for (; n < numOutputs; ++n)
    {
        const T* x = input + n;
        T sum = accumulate ? output[n] : T (0);
        for (unsigned int i = 0; i < pairs; ++i)
            sum = mulAdd (add (x[i], x[last - i]), taps[i], sum);
        if (centre)
            sum = mulAdd (x[pairs], taps[pairs], sum);
        output[n] = sum;
    }
}
