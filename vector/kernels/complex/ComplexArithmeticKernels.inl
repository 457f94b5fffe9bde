// Complex sums, products and multiply-accumulates, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.
//
// Every kernel tests all the arrays it touches once per call and takes the aligned path only when
// all are aligned; the paths differ only in their loads and stores. Whole blocks run on vectors,
// the tail one element at a time in increasing index. Each element's operands are read before its
// results are stored, so an output may be the very same array as an input. Products and sums are
// rounded one by one; no fused multiply-add.
//
// Where the block and the tail arrange a multiply-accumulate differently, both orders are kept on
// purpose: results may then differ in the last place with the element's position and the count.

// Pair operations on interleaved vectors (re, im, re, im, ...), for both instruction sets: each
// picks its instruction by the vector width of the implementation that includes this file.

/** Each element's real part copied into both of its lanes. */
template <typename T> inline typename Lanes<T>::V dupReal (typename Lanes<T>::V v)
{
    if constexpr (sizeof (typename Lanes<T>::V) == 32)
    {
        if constexpr (sizeof (T) == 4)
            return _mm256_moveldup_ps (v);
        else
            return _mm256_movedup_pd (v);
    }
    else
    {
        if constexpr (sizeof (T) == 4)
            return _mm_moveldup_ps (v);
        else
            return _mm_movedup_pd (v);
    }
}

/** Each element's imaginary part copied into both of its lanes. */
template <typename T> inline typename Lanes<T>::V dupImag (typename Lanes<T>::V v)
{
    if constexpr (sizeof (typename Lanes<T>::V) == 32)
    {
        if constexpr (sizeof (T) == 4)
            return _mm256_movehdup_ps (v);
        else
            return _mm256_permute_pd (v, 0xF);
    }
    else
    {
        if constexpr (sizeof (T) == 4)
            return _mm_movehdup_ps (v);
        else
            return _mm_unpackhi_pd (v, v);
    }
}

/** Each element's real and imaginary lanes exchanged. */
template <typename T> inline typename Lanes<T>::V swapPair (typename Lanes<T>::V v)
{
    if constexpr (sizeof (typename Lanes<T>::V) == 32)
    {
        if constexpr (sizeof (T) == 4)
            return _mm256_permute_ps (v, 0xB1);
        else
            return _mm256_permute_pd (v, 0x5);
    }
    else
    {
        if constexpr (sizeof (T) == 4)
            return _mm_shuffle_ps (v, v, 0xB1);
        else
            return _mm_shuffle_pd (v, v, 1);
    }
}

/** a - b in the real lanes, a + b in the imaginary lanes. */
template <typename T> inline typename Lanes<T>::V subAddPair (typename Lanes<T>::V a, typename Lanes<T>::V b)
{
    if constexpr (sizeof (typename Lanes<T>::V) == 32)
    {
        if constexpr (sizeof (T) == 4)
            return _mm256_addsub_ps (a, b);
        else
            return _mm256_addsub_pd (a, b);
    }
    else
    {
        if constexpr (sizeof (T) == 4)
            return _mm_addsub_ps (a, b);
        else
            return _mm_addsub_pd (a, b);
    }
}

template <bool aligned, typename T> inline typename Lanes<T>::V loadAs (const T* p)
{
    if constexpr (aligned)
        return Lanes<T>::load (p);
    else
        return Lanes<T>::loadu (p);
}

template <bool aligned, typename T> inline void storeAs (T* p, typename Lanes<T>::V v)
{
    if constexpr (aligned)
        Lanes<T>::store (p, v);
    else
        Lanes<T>::storeu (p, v);
}

/** Vectors per block of the six-pointer multiply-accumulate: two for double, one for float. */
template <typename T> constexpr unsigned int splitMulAddBlockVectors = sizeof (T) == 8 ? 2u : 1u;

/** Interleaved vectors per block of the interleaved forms. */
constexpr unsigned int interleavedBlockVectors = 2;

// ---- zvAdd

template <bool aligned, typename T>
inline void zvAddPath (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count;
    const unsigned int n = count - count % W;
    unsigned int i = 0;
    for (; i + 2 * W <= n; i += 2 * W)
    {
        const auto ar0 = loadAs<aligned> (aR + i), ar1 = loadAs<aligned> (aR + i + W);
        const auto ai0 = loadAs<aligned> (aI + i), ai1 = loadAs<aligned> (aI + i + W);
        const auto br0 = loadAs<aligned> (bR + i), br1 = loadAs<aligned> (bR + i + W);
        const auto bi0 = loadAs<aligned> (bI + i), bi1 = loadAs<aligned> (bI + i + W);
        storeAs<aligned> (cR + i, add (ar0, br0));
        storeAs<aligned> (cR + i + W, add (ar1, br1));
        storeAs<aligned> (cI + i, add (ai0, bi0));
        storeAs<aligned> (cI + i + W, add (ai1, bi1));
    }
    for (; i < n; i += W)
    {
        const auto ar = loadAs<aligned> (aR + i), ai = loadAs<aligned> (aI + i);
        const auto br = loadAs<aligned> (bR + i), bi = loadAs<aligned> (bI + i);
        storeAs<aligned> (cR + i, add (ar, br));
        storeAs<aligned> (cI + i, add (ai, bi));
    }
    for (; i < count; ++i)
    {
        const T ar = aR[i], ai = aI[i], br = bR[i], bi = bI[i];
        cR[i] = ar + br;
        cI[i] = ai + bi;
    }
}

template <typename T>
inline void zvAddKernel (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI, unsigned int count)
{
    if (isAligned (aR) && isAligned (aI) && isAligned (bR) && isAligned (bI) && isAligned (cR) && isAligned (cI))
        zvAddPath<true> (aR, aI, bR, bI, cR, cI, count);
    else
        zvAddPath<false> (aR, aI, bR, bI, cR, cI, count);
}

// ---- Interleaved zvMul and zvMulAdd

/** a * b on interleaved vectors: (aR bR - aI bI, aR bI + aI bR) per element. */
template <typename T> inline typename Lanes<T>::V interleavedProduct (typename Lanes<T>::V a, typename Lanes<T>::V b)
{
    const auto r = mul (dupReal<T> (a), b);
    const auto s = mul (dupImag<T> (a), swapPair<T> (b));
    return subAddPair<T> (r, s);
}

template <bool aligned, bool accumulate, typename T>
inline void interleavedPath (const T* a, const T* b, T* c, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count;                            // values per vector
    constexpr unsigned int block = W * interleavedBlockVectors / 2; // complex elements per block
    const unsigned int n = count - count % block;
    for (unsigned int e = 0; e < n; e += block)
    {
        const unsigned long v = 2 * static_cast<unsigned long> (e);
        const auto a0 = loadAs<aligned> (a + v), a1 = loadAs<aligned> (a + v + W);
        const auto b0 = loadAs<aligned> (b + v), b1 = loadAs<aligned> (b + v + W);
        auto p0 = interleavedProduct<T> (a0, b0);
        auto p1 = interleavedProduct<T> (a1, b1);
        if constexpr (accumulate)
        {
            p0 = add (loadAs<aligned> (c + v), p0);
            p1 = add (loadAs<aligned> (c + v + W), p1);
        }
        storeAs<aligned> (c + v, p0);
        storeAs<aligned> (c + v + W, p1);
    }
    for (unsigned int e = n; e < count; ++e)
    {
        const unsigned long v = 2 * static_cast<unsigned long> (e);
        const T ar = a[v], ai = a[v + 1], br = b[v], bi = b[v + 1];
        if constexpr (accumulate)
        {
            const T cr = c[v], ci = c[v + 1];
            c[v] = (ar * br + cr) - ai * bi;
            c[v + 1] = (ar * bi + ai * br) + ci;
        }
        else
        {
            // (-aI) bI added rather than aI bI subtracted: the same value, signs of zero included.
            c[v] = ar * br + (-ai) * bi;
            c[v + 1] = ar * bi + ai * br;
        }
    }
}

template <bool accumulate, typename T>
inline void interleavedKernel (const QNTComplex<T>* a, const QNTComplex<T>* b, QNTComplex<T>* c, unsigned int count)
{
    // An array of QNTComplex<T> is laid out as re, im, re, im, ... values of T.
    const T* av = &a->re;
    const T* bv = &b->re;
    T* cv = &c->re;
    if (isAligned (av) && isAligned (bv) && isAligned (cv))
        interleavedPath<true, accumulate> (av, bv, cv, count);
    else
        interleavedPath<false, accumulate> (av, bv, cv, count);
}

template <typename T>
inline void zvMulKernel (const QNTComplex<T>* a, const QNTComplex<T>* b, QNTComplex<T>* c, unsigned int count)
{
    if (count != 0)
        interleavedKernel<false> (a, b, c, count);
}

template <typename T>
inline void zvMulAddKernel (const QNTComplex<T>* a, const QNTComplex<T>* b, QNTComplex<T>* c, unsigned int count)
{
    if (count != 0)
        interleavedKernel<true> (a, b, c, count);
}

// ---- Split zvMul

template <bool aligned, typename T>
inline void splitProductPath (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count;
    const unsigned int n = count - count % W;
    unsigned int i = 0;
    for (; i < n; i += W)
    {
        const auto ar = loadAs<aligned> (aR + i), ai = loadAs<aligned> (aI + i);
        const auto br = loadAs<aligned> (bR + i), bi = loadAs<aligned> (bI + i);
        storeAs<aligned> (cR + i, sub (mul (ar, br), mul (ai, bi)));
        storeAs<aligned> (cI + i, add (mul (ar, bi), mul (ai, br)));
    }
    for (; i < count; ++i)
    {
        const T ar = aR[i], ai = aI[i], br = bR[i], bi = bI[i];
        cR[i] = ar * br - ai * bi;
        cI[i] = ar * bi + ai * br;
    }
}

template <typename T>
inline void splitProductKernel (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI, unsigned int count)
{
    if (isAligned (aR) && isAligned (aI) && isAligned (bR) && isAligned (bI) && isAligned (cR) && isAligned (cI))
        splitProductPath<true> (aR, aI, bR, bI, cR, cI, count);
    else
        splitProductPath<false> (aR, aI, bR, bI, cR, cI, count);
}

template <typename T>
inline void zvMulKernel (const QNTSplitComplex<T>* A, const QNTSplitComplex<T>* B, const QNTSplitComplex<T>* C,
                         unsigned int count)
{
    splitProductKernel<T> (A->realp, A->imagp, B->realp, B->imagp, C->realp, C->imagp, count);
}

template <typename T> inline void zvMulKernel (QNTSplitComplex<T>* A, const QNTSplitComplex<T>* B, unsigned int count)
{
    splitProductKernel<T> (A->realp, A->imagp, B->realp, B->imagp, A->realp, A->imagp, count);
}

// ---- Split zvMulAdd and zvMulAdd2

/** Block order: c + a b as (aR bR + (cR - aI bI), aR bI + (aI bR + cI)). */
template <typename V> inline void splitMulAddBlock (V ar, V ai, V br, V bi, V& cr, V& ci)
{
    const V re = add (mul (ar, br), sub (cr, mul (ai, bi)));
    const V im = add (mul (ar, bi), add (mul (ai, br), ci));
    cr = re;
    ci = im;
}

/** Tail order: c + a b as ((aR bR + cR) - aI bI, (aR bI + aI bR) + cI). */
template <typename T> inline void splitMulAddTail (T ar, T ai, T br, T bi, T& cr, T& ci)
{
    const T re = (ar * br + cr) - ai * bi;
    const T im = (ar * bi + ai * br) + ci;
    cr = re;
    ci = im;
}

template <bool aligned, typename T>
inline void zvMulAddSplitPath (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count;
    constexpr unsigned int block = W * splitMulAddBlockVectors<T>;
    const unsigned int n = count - count % block;
    unsigned int i = 0;
    for (; i < n; i += W)
    {
        auto cr = loadAs<aligned> (cR + i);
        auto ci = loadAs<aligned> (cI + i);
        splitMulAddBlock (loadAs<aligned> (aR + i), loadAs<aligned> (aI + i), loadAs<aligned> (bR + i),
                          loadAs<aligned> (bI + i), cr, ci);
        storeAs<aligned> (cR + i, cr);
        storeAs<aligned> (cI + i, ci);
    }
    for (; i < count; ++i)
    {
        T cr = cR[i], ci = cI[i];
        splitMulAddTail (aR[i], aI[i], bR[i], bI[i], cr, ci);
        cR[i] = cr;
        cI[i] = ci;
    }
}

template <typename T>
inline void zvMulAddKernel (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI, unsigned int count)
{
    if (isAligned (aR) && isAligned (aI) && isAligned (bR) && isAligned (bI) && isAligned (cR) && isAligned (cI))
        zvMulAddSplitPath<true> (aR, aI, bR, bI, cR, cI, count);
    else
        zvMulAddSplitPath<false> (aR, aI, bR, bI, cR, cI, count);
}

template <bool aligned, typename T>
inline void zvMulAdd2Path (const T* xR, const T* xI, const T* yR, const T* yI, const T* hR, const T* hI, T* pR, T* pI,
                           T* qR, T* qI, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count;
    const unsigned int n = count - count % W;
    unsigned int i = 0;
    for (; i < n; i += W)
    {
        // All ten operands first, then the four results.
        const auto xr = loadAs<aligned> (xR + i), xi = loadAs<aligned> (xI + i);
        const auto yr = loadAs<aligned> (yR + i), yi = loadAs<aligned> (yI + i);
        const auto hr = loadAs<aligned> (hR + i), hi = loadAs<aligned> (hI + i);
        auto pr = loadAs<aligned> (pR + i), pi = loadAs<aligned> (pI + i);
        auto qr = loadAs<aligned> (qR + i), qi = loadAs<aligned> (qI + i);
        splitMulAddBlock (xr, xi, hr, hi, pr, pi);
        splitMulAddBlock (yr, yi, hr, hi, qr, qi);
        storeAs<aligned> (pR + i, pr);
        storeAs<aligned> (pI + i, pi);
        storeAs<aligned> (qR + i, qr);
        storeAs<aligned> (qI + i, qi);
    }
    for (; i < count; ++i)
    {
        // The first pair is stored before the second pair's operands are read.
        T pr = pR[i], pi = pI[i];
        splitMulAddTail (xR[i], xI[i], hR[i], hI[i], pr, pi);
        pR[i] = pr;
        pI[i] = pi;
        T qr = qR[i], qi = qI[i];
        splitMulAddTail (yR[i], yI[i], hR[i], hI[i], qr, qi);
        qR[i] = qr;
        qI[i] = qi;
    }
}

template <typename T>
inline void zvMulAdd2Kernel (const T* xR, const T* xI, const T* yR, const T* yI, const T* hR, const T* hI, T* pR, T* pI,
                             T* qR, T* qI, unsigned int count)
{
    if (isAligned (xR) && isAligned (xI) && isAligned (yR) && isAligned (yI) && isAligned (hR) && isAligned (hI) &&
        isAligned (pR) && isAligned (pI) && isAligned (qR) && isAligned (qI))
        zvMulAdd2Path<true> (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
    else
        zvMulAdd2Path<false> (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}
