// Reductions with a fixed summation order, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.
//
// Each block of the main loop feeds a fixed number of vector accumulators (accumulator m takes the
// block's m-th vector); afterwards the accumulators are added ((A0 + A1) + A2) + A3 and the lanes
// of the result as a pairwise tree. The float result therefore depends on the lane count, but
// never on the alignment of the arrays or on the call.

/** Vector accumulators of each reduction. */
constexpr unsigned int meanAccumulators = 1;
constexpr unsigned int sumSqAccumulators = 4;
template <typename T> constexpr unsigned int dotProductAccumulators = sizeof (T) == sizeof (float) ? 2 : 4;

/** The lanes of v added as a pairwise tree: (l0 + l1) + (l2 + l3), and so on. */
template <typename T> inline T reductionLaneTree (typename Lanes<T>::V v)
{
    using L = Lanes<T>;
    alignas (64) T lanes[L::count];
    L::store (lanes, v);
    for (unsigned int width = L::count; width > 1; width /= 2)
        for (unsigned int k = 0; k < width / 2; ++k)
            lanes[k] = lanes[2 * k] + lanes[2 * k + 1];
    return lanes[0];
}

/** The accumulators added in index order, then their lanes as a tree. */
template <typename T, unsigned int numAccumulators>
inline T reductionCombine (const typename Lanes<T>::V (&accumulators)[numAccumulators])
{
    auto total = accumulators[0];
    for (unsigned int m = 1; m < numAccumulators; ++m)
        total = add (total, accumulators[m]);
    return reductionLaneTree<T> (total);
}

/** Sums term (load, i) over the whole blocks of numAccumulators vectors into sums[s] for each of
    numSums results; returns the index where the tail starts. load (p) is the aligned or unaligned
    vector load, chosen once for the call.
*/
template <typename T, unsigned int numAccumulators, unsigned int numSums, typename Term>
inline unsigned int reductionBlocks (bool aligned, unsigned int count, T (&sums)[numSums], Term term)
{
    using L = Lanes<T>;
    constexpr unsigned int block = L::count * numAccumulators;
    const unsigned int n = count - count % block;

    typename L::V accumulators[numSums][numAccumulators];
    for (auto& perSum : accumulators)
        for (auto& accumulator : perSum)
            accumulator = L::zero();

    const auto run = [&] (auto load)
    {
        for (unsigned int i = 0; i < n; i += block)
            for (unsigned int m = 0; m < numAccumulators; ++m)
            {
                typename L::V values[numSums];
                term (load, i + m * L::count, values);
                for (unsigned int s = 0; s < numSums; ++s)
                    accumulators[s][m] = add (accumulators[s][m], values[s]);
            }
    };

    if (aligned)
        run ([] (const T* p) { return L::load (p); });
    else
        run ([] (const T* p) { return L::loadu (p); });

    for (unsigned int s = 0; s < numSums; ++s)
        sums[s] = reductionCombine<T, numAccumulators> (accumulators[s]);
    return n;
}

/** out = (sum of values) / count; the tail is added onto the tree's sum. A count of 0 gives NaN. */
template <typename T> inline void meanKernel (const T* values, T* out, unsigned int count)
{
    T sums[1];
    unsigned int i = reductionBlocks<T, meanAccumulators> (isAligned (values), count, sums,
                                                           [values] (auto load, unsigned int at, auto(&terms)[1])
                                                           { terms[0] = load (values + at); });

    T total = sums[0];
    for (; i < count; ++i)
        total = total + values[i];
    *out = total / static_cast<T> (count);
}

/** out = the sum of squares: tree sum plus a separate tail sum. */
template <typename T> inline void sumSqKernel (const T* values, T* out, unsigned int count)
{
    T sums[1];
    unsigned int i = reductionBlocks<T, sumSqAccumulators> (isAligned (values), count, sums,
                                                            [values] (auto load, unsigned int at, auto(&terms)[1])
                                                            {
                                                                const auto v = load (values + at);
                                                                terms[0] = mul (v, v);
                                                            });
    if (i == count)
    {
        *out = sums[0];
        return;
    }

    T tail = T (0);
    for (; i < count; ++i)
        tail = tail + values[i] * values[i];
    *out = sums[0] + tail;
}

/** out = the sum of a[i] * b[i]: tree sum plus a separate tail sum. */
template <typename T> inline void dotProductKernel (const T* a, const T* b, T* out, unsigned int count)
{
    T sums[1];
    unsigned int i = reductionBlocks<T, dotProductAccumulators<T>> (isAligned (a) && isAligned (b), count, sums,
                                                                    [a, b] (auto load, unsigned int at, auto(&terms)[1])
                                                                    { terms[0] = mul (load (a + at), load (b + at)); });
    if (i == count)
    {
        *out = sums[0];
        return;
    }

    T tail = T (0);
    for (; i < count; ++i)
        tail = tail + a[i] * b[i];
    *out = sums[0] + tail;
}

/** outA = the sum of a[i] * c[i], outB = the sum of b[i] * c[i], each summed as dotProduct does. */
template <typename T>
inline void dotProduct2Kernel (const T* a, const T* b, const T* c, T* outA, T* outB, unsigned int count)
{
    T sums[2];
    unsigned int i =
        reductionBlocks<T, dotProductAccumulators<T>> (isAligned (a) && isAligned (b) && isAligned (c), count, sums,
                                                       [a, b, c] (auto load, unsigned int at, auto(&terms)[2])
                                                       {
                                                           const auto shared = load (c + at);
                                                           terms[0] = mul (load (a + at), shared);
                                                           terms[1] = mul (load (b + at), shared);
                                                       });
    if (i == count)
    {
        *outA = sums[0];
        *outB = sums[1];
        return;
    }

    T tailA = T (0);
    T tailB = T (0);
    for (; i < count; ++i)
    {
        tailA = tailA + a[i] * c[i];
        tailB = tailB + b[i] * c[i];
    }
    *outA = sums[0] + tailA;
    *outB = sums[1] + tailB;
}
