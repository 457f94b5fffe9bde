// Quadratic interpolation and polynomial evaluation for the fused classes. Included inside a fused
// class's namespace after FMALanes.h; includes nothing itself. Defines the kernels under the shared
// names, so the shared methods file forwards to them.

/** Vectors per block of vInterpQuad; the tail starts at the last whole block. */
constexpr unsigned int fusedInterpQuadBlockVectors = 4;

/** Coefficients vPoly keeps broadcast on its stack; longer polynomials broadcast theirs on use. */
constexpr unsigned int fusedPolyCachedCoefficients = 64;

/** The three entries around index j, in 64-bit index arithmetic (no signed overflow for any j). */
template <typename T> inline void interpQuadEntries (const T* table, int j, T& before, T& at, T& after)
{
    const std::int64_t k = j;
    before = table[k - 1];
    at = table[k];
    after = table[k + 1];
}

/** The vector body: k = max (trunc (P), 1) in T (a NaN position gives 1), f = P - k, q = f * f;
    w = (q - f) * A + (f + q) * C with the second product rounded first; z = B - q * B fused;
    y = 0.5 * w + z fused.
*/
template <typename T> inline typename Lanes<T>::V interpQuadVector (const T* table, typename Lanes<T>::V position)
{
    using L = Lanes<T>;
    const auto k = max (trunc (position), L::set1 (T (1)));
    const auto f = sub (position, k);
    const auto q = mul (f, f);

    alignas (32) int index[L::count];
    if constexpr (sizeof (T) == sizeof (float))
        _mm256_store_si256 (reinterpret_cast<__m256i*> (index), truncateToInt (k));
    else
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), truncateToInt (k));
    typename L::V before = L::zero(), at = L::zero(), after = L::zero();
    for (unsigned int l = 0; l < L::count; ++l)
    {
        T a, b, c;
        interpQuadEntries (table, index[l], a, b, c);
        before[l] = a;
        at[l] = b;
        after[l] = c;
    }

    const auto w = fma (sub (q, f), before, mul (add (f, q), after));
    const auto z = fnma (q, at, at);
    return fma (L::set1 (T (0.5)), w, z);
}

/** The tail: j = the truncated position as an int, raised to 1 below 2 (NaN converts to -2^31 and
    gives 1); w as in the body; z = (1 - q) * B rounded twice; y = w * 0.5 + z fused.
*/
template <typename T> inline T interpQuadElement (const T* table, T position)
{
    int j = truncateToInt (position);
    if (j < 2)
        j = 1;
    const T f = position - static_cast<T> (j);
    const T q = f * f;
    T before, at, after;
    interpQuadEntries (table, j, before, at, after);
    const T w = fma (q - f, before, (f + q) * after);
    const T z = (T (1) - q) * at;
    return fma (w, T (0.5), z);
}

/** y[i] = quadratic interpolation of table at positions[i]. y may be positions; y must not overlap
    the table. Positions must keep their three entries inside the table.
*/
template <typename T> inline void vInterpQuadKernel (const T* table, const T* positions, T* y, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int block = L::count * fusedInterpQuadBlockVectors;
    const unsigned int n = count - count % block;
    unsigned int i = 0;

    if (isAligned (table) && isAligned (positions) && isAligned (y))
        for (; i < n; i += L::count)
            L::store (y + i, interpQuadVector (table, L::load (positions + i)));
    else
        for (; i < n; i += L::count)
            L::storeu (y + i, interpQuadVector (table, L::loadu (positions + i)));

    for (; i < count; ++i)
        y[i] = interpQuadElement (table, positions[i]);
}

/** h = c[N-1]; p = x; for j = N-2 down to 0: h = p * c[j] + h fused, p = x * p rounded. The terms
    go in by increasing power (not Horner's rule), the same in every lane and in the tail.
*/
template <typename X, typename Coefficient>
inline X fusedPolyEvaluate (X x, unsigned int numCoefficients, Coefficient coefficient)
{
    X h = coefficient (numCoefficients - 1);
    X p = x;
    int j = static_cast<int> (numCoefficients) - 2;

    // The first (N - 1) mod 4 terms one by one, the rest four at a time: same order, fewer branches.
    for (unsigned int k = (numCoefficients - 1) % 4; k > 0; --k, --j)
    {
        h = fma (p, coefficient (static_cast<unsigned int> (j)), h);
        p = mul (x, p);
    }
    for (; j >= 0; j -= 4)
    {
        h = fma (p, coefficient (static_cast<unsigned int> (j)), h);
        p = mul (x, p);
        h = fma (p, coefficient (static_cast<unsigned int> (j - 1)), h);
        p = mul (x, p);
        h = fma (p, coefficient (static_cast<unsigned int> (j - 2)), h);
        p = mul (x, p);
        h = fma (p, coefficient (static_cast<unsigned int> (j - 3)), h);
        p = mul (x, p);
    }
    return h;
}

/** y[i] = c[0] x^(N-1) + ... + c[N-1] at x = x[i]. y may be x. No coefficients give +0 and one gives
    c[0] without reading x (a NaN input still gives the constant).
*/
template <typename T>
inline void vPolyKernel (const T* x, const T* c, unsigned int numCoefficients, T* y, unsigned int count)
{
    using L = Lanes<T>;

    if (numCoefficients <= 1)
    {
        const T constant = numCoefficients == 1 ? c[0] : T (0);
        for (unsigned int i = 0; i < count; ++i)
            y[i] = constant;
        return;
    }

    const auto scalarCoefficient = [c] (unsigned int j) { return c[j]; };
    const unsigned int n = count - count % L::count;

    const auto run = [&] (auto vectorCoefficient)
    {
        unsigned int i = 0;
        if (isAligned (x) && isAligned (y))
            for (; i < n; i += L::count)
                L::store (y + i, fusedPolyEvaluate (L::load (x + i), numCoefficients, vectorCoefficient));
        else
            for (; i < n; i += L::count)
                L::storeu (y + i, fusedPolyEvaluate (L::loadu (x + i), numCoefficients, vectorCoefficient));

        for (; i < count; ++i)
            y[i] = fusedPolyEvaluate (x[i], numCoefficients, scalarCoefficient);
    };

    if (numCoefficients <= fusedPolyCachedCoefficients)
    {
        typename L::V cached[fusedPolyCachedCoefficients];
        for (unsigned int j = 0; j < numCoefficients; ++j)
            cached[j] = L::set1 (c[j]);
        run ([&cached] (unsigned int j) { return cached[j]; });
    }
    else
    {
        // Beyond the stack cache the coefficients are broadcast on use: same arithmetic, no overrun.
        run ([c] (unsigned int j) { return L::set1 (c[j]); });
    }
}
