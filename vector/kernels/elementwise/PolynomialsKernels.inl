// Quadratic interpolation and polynomial evaluation, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.

/** Vectors per main-loop step of vInterpQuad. */
constexpr unsigned int interpQuadStepVectors = 4;

/** Coefficients vPoly keeps broadcast on its stack; longer polynomials read theirs as they go. */
constexpr unsigned int polyCachedCoefficients = 64;

/** The parabola through A[beta - 1], A[beta], A[beta + 1] at b, with beta = max (trunc (b), 1)
    (a NaN b gives beta = 1). The main loop and the element-by-element path combine the terms in
    different orders, so their last bits may differ.
*/
template <typename T> inline T interpQuadElement (const T* table, T b)
{
    const T beta = max (trunc (b), T (1));
    const auto index = static_cast<unsigned int> (beta);
    const T alpha = b - beta;
    const T alpha2 = alpha * alpha;
    const T s = ((alpha2 - alpha) * table[index - 1]) + ((alpha + alpha2) * table[index + 1]);
    return (T (0.5) * s) + ((T (1) - alpha2) * table[index]);
}

template <typename T> inline typename Lanes<T>::V interpQuadVector (const T* table, typename Lanes<T>::V b)
{
    using L = Lanes<T>;
    const auto beta = max (trunc (b), L::set1 (T (1)));
    const auto alpha = sub (b, beta);
    const auto alpha2 = mul (alpha, alpha);

    alignas (64) T betaLanes[L::count];
    alignas (64) T before[L::count];
    alignas (64) T at[L::count];
    alignas (64) T after[L::count];
    L::store (betaLanes, beta);
    for (unsigned int l = 0; l < L::count; ++l)
    {
        const auto index = static_cast<unsigned int> (betaLanes[l]);
        before[l] = table[index - 1];
        at[l] = table[index];
        after[l] = table[index + 1];
    }

    const auto centre = L::load (at);
    const auto s = add (mul (sub (alpha2, alpha), L::load (before)), mul (add (alpha, alpha2), L::load (after)));
    return add (sub (centre, mul (centre, alpha2)), mul (L::set1 (T (0.5)), s));
}

/** C[n] = quadratic interpolation of the table A at position B[n]. C may be B; C must not overlap A. */
template <typename T> inline void vInterpQuadKernel (const T* a, const T* b, T* c, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int step = L::count * interpQuadStepVectors;
    const unsigned int n = count - count % step;
    unsigned int i = 0;

    if (isAligned (a) && isAligned (b) && isAligned (c))
        for (; i < n; i += L::count)
            L::store (c + i, interpQuadVector (a, L::load (b + i)));
    else
        for (; i < n; i += L::count)
            L::storeu (c + i, interpQuadVector (a, L::loadu (b + i)));

    for (; i < count; ++i)
        c[i] = interpQuadElement (a, b[i]);
}

/** acc = B[P-1]; w = x; for j = P-2 down to 0: acc += w * B[j], w *= x. The same order in every lane
    and in the element-by-element path, so position and implementation never change the result.
    coefficient (j) gives B[j] in the type of x.
*/
template <typename X, typename Coefficient>
inline X polyEvaluate (X x, unsigned int numCoefficients, Coefficient coefficient)
{
    X acc = coefficient (numCoefficients - 1);
    X w = x;
    int j = static_cast<int> (numCoefficients) - 2;

    // The first (P - 1) mod 4 terms one by one, the rest four at a time: same order, fewer branches.
    for (unsigned int k = (numCoefficients - 1) % 4; k > 0; --k, --j)
    {
        acc = add (acc, mul (w, coefficient (static_cast<unsigned int> (j))));
        w = mul (x, w);
    }
    for (; j >= 0; j -= 4)
    {
        acc = add (acc, mul (w, coefficient (static_cast<unsigned int> (j))));
        w = mul (x, w);
        acc = add (acc, mul (w, coefficient (static_cast<unsigned int> (j - 1))));
        w = mul (x, w);
        acc = add (acc, mul (w, coefficient (static_cast<unsigned int> (j - 2))));
        w = mul (x, w);
        acc = add (acc, mul (w, coefficient (static_cast<unsigned int> (j - 3))));
        w = mul (x, w);
    }
    return acc;
}

/** C[n] = the polynomial B[0] x^(P-1) + ... + B[P-1] at x = A[n]. C may be A.
    P = 0 is the empty polynomial: every result is +0.
*/
template <typename T>
inline void vPolyKernel (const T* a, const T* b, unsigned int numCoefficients, T* c, unsigned int count)
{
    using L = Lanes<T>;

    if (numCoefficients <= 1)
    {
        // A constant needs no x: a NaN input still gives the constant.
        const T constant = numCoefficients == 1 ? b[0] : T (0);
        for (unsigned int i = 0; i < count; ++i)
            c[i] = constant;
        return;
    }

    const auto scalarCoefficient = [b] (unsigned int j) { return b[j]; };
    const unsigned int n = count - count % L::count;

    const auto run = [&] (auto vectorCoefficient)
    {
        unsigned int i = 0;
        if (isAligned (a) && isAligned (c))
            for (; i < n; i += L::count)
                L::store (c + i, polyEvaluate (L::load (a + i), numCoefficients, vectorCoefficient));
        else
            for (; i < n; i += L::count)
                L::storeu (c + i, polyEvaluate (L::loadu (a + i), numCoefficients, vectorCoefficient));

        for (; i < count; ++i)
            c[i] = polyEvaluate (a[i], numCoefficients, scalarCoefficient);
    };

    if (numCoefficients <= polyCachedCoefficients)
    {
        typename L::V cached[polyCachedCoefficients];
        for (unsigned int j = 0; j < numCoefficients; ++j)
            cached[j] = L::set1 (b[j]);
        run ([&cached] (unsigned int j) { return cached[j]; });
    }
    else
    {
        // Beyond the stack cache the coefficients are broadcast on use: same arithmetic, no overrun.
        run ([b] (unsigned int j) { return L::set1 (b[j]); });
    }
}
