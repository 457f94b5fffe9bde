// The fused reductions: sums of squares and dot products with every product fused into its sum.
// Included inside a fused class's namespace after FMALanes.h and ReductionsKernels.inl (for the
// lane tree and the accumulator combination); includes nothing itself.
//
// The accumulator structure is fixed: a block of numAccumulators vectors feeds accumulator m with
// its m-th vector, each step one fused multiply-add; the accumulators are added ((A0 + A1) + A2) + A3
// and their lanes as a pairwise tree. The elements after the last block go into a separate running
// sum, also fused, which is added last (tail + tree).

template <typename T> constexpr unsigned int fusedDotAccumulators = sizeof (T) == sizeof (float) ? 2 : 4;

/** Accumulates factors (load, at, p, q) as acc[s] = p[s] * q[s] + acc[s] over the whole blocks,
    writes each sum's tree total to sums[s] and returns the index where the tail starts.
*/
template <typename T, unsigned int numAccumulators, unsigned int numSums, typename Factors>
inline unsigned int fusedReductionBlocks (bool aligned, unsigned int count, T (&sums)[numSums], Factors factors)
{
    using L = Lanes<T>;
    using V = typename L::V;
    constexpr unsigned int block = L::count * numAccumulators;
    const unsigned int n = count - count % block;

    V accumulators[numSums][numAccumulators];
    for (auto& perSum : accumulators)
        for (auto& accumulator : perSum)
            accumulator = L::zero();

    const auto run = [&] (auto load)
    {
        for (unsigned int i = 0; i < n; i += block)
            for (unsigned int m = 0; m < numAccumulators; ++m)
            {
                V p[numSums], q[numSums];
                factors (load, i + m * L::count, p, q);
                for (unsigned int s = 0; s < numSums; ++s)
                    accumulators[s][m] = fma (p[s], q[s], accumulators[s][m]);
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

/** out = the sum of squares: four accumulators over blocks of 4 vectors, then tail + tree. */
template <typename T> inline void fusedSumSqKernel (const T* values, T* out, unsigned int count)
{
    T sums[1];
    unsigned int i = fusedReductionBlocks<T, 4> (isAligned (values), count, sums,
                                                 [values] (auto load, unsigned int at, auto& p, auto& q)
                                                 {
                                                     p[0] = load (values + at);
                                                     q[0] = p[0];
                                                 });
    if (i == count)
    {
        *out = sums[0];
        return;
    }

    T tail = T (0);
    for (; i < count; ++i)
        tail = fma (values[i], values[i], tail);
    *out = tail + sums[0];
}

/** out = the sum of a[i] * b[i]: blocks of 16 elements, then tail + tree. */
template <typename T> inline void fusedDotProductKernel (const T* a, const T* b, T* out, unsigned int count)
{
    T sums[1];
    unsigned int i =
        fusedReductionBlocks<T, fusedDotAccumulators<T>> (isAligned (a) && isAligned (b), count, sums,
                                                          [a, b] (auto load, unsigned int at, auto& p, auto& q)
                                                          {
                                                              p[0] = load (a + at);
                                                              q[0] = load (b + at);
                                                          });
    if (i == count)
    {
        *out = sums[0];
        return;
    }

    T tail = T (0);
    for (; i < count; ++i)
        tail = fma (a[i], b[i], tail);
    *out = tail + sums[0];
}

/** outA = the sum of a[i] * c[i], outB = the sum of b[i] * c[i], each as fusedDotProductKernel;
    outA is written before outB.
*/
template <typename T>
inline void fusedDotProduct2Kernel (const T* a, const T* b, const T* c, T* outA, T* outB, unsigned int count)
{
    T sums[2];
    unsigned int i =
        fusedReductionBlocks<T, fusedDotAccumulators<T>> (isAligned (a) && isAligned (b) && isAligned (c), count, sums,
                                                          [a, b, c] (auto load, unsigned int at, auto& p, auto& q)
                                                          {
                                                              p[0] = load (a + at);
                                                              p[1] = load (b + at);
                                                              q[0] = load (c + at);
                                                              q[1] = q[0];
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
        tailA = fma (a[i], c[i], tailA);
        tailB = fma (b[i], c[i], tailB);
    }
    *outA = tailA + sums[0];
    *outB = tailB + sums[1];
}
