// Complex products and multiply-accumulates of the fused classes. Included inside a fused class's
// namespace after FMALanes.h and ComplexArithmeticKernels.inl (for the pair shuffles and the aligned
// or unaligned loads); includes nothing itself.
//
// The product P = A B: p = Ai Bi and q = Ai Br rounded, Pr = Ar Br - p and Pi = Ar Bi + q fused, so
// the products with A's real part are exact inside the fused steps. Every kernel tests all its arrays
// once per call; the paths differ only in their loads and stores. Each element's operands are read
// before its results are stored, so an output may be the very same array as an input.
//
// The multiply-accumulates arrange the body and the tail differently on purpose: a result may
// depend on where its element falls (see each kernel).

/** The product of one element, as every form computes it. */
template <typename T> inline void fusedProduct (T ar, T ai, T br, T bi, T& pr, T& pi)
{
    pr = fms (ar, br, ai * bi);
    pi = fma (ar, bi, ai * br);
}

/** A B on interleaved registers: A's imaginary parts times B swapped (rounded), then one fused
    step that subtracts in the real lanes and adds in the imaginary ones.
*/
template <typename T>
inline typename Lanes<T>::V fusedInterleavedProduct (typename Lanes<T>::V a, typename Lanes<T>::V b)
{
    return fmaddsub (dupReal<T> (a), b, mul (dupImag<T> (a), swapPair<T> (b)));
}

/** Interleaved C = A B, or C + A B: body Cr + Pr and Ci + Pi, each rounded after the product;
    tail Cr = (Ar Br + Cr) - Ai Bi with both steps fused, Ci = (Ar Bi + Ai Br) + Ci as the product.
*/
template <bool aligned, bool accumulate, typename T>
inline void fusedInterleavedPath (const T* a, const T* b, T* c, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count; // values per vector
    constexpr unsigned int block = W;    // complex elements per step: two vectors
    const unsigned int n = count - count % block;
    for (unsigned int e = 0; e < n; e += block)
    {
        const unsigned long v = 2 * static_cast<unsigned long> (e);
        const auto a0 = loadAs<aligned> (a + v), a1 = loadAs<aligned> (a + v + W);
        const auto b0 = loadAs<aligned> (b + v), b1 = loadAs<aligned> (b + v + W);
        auto p0 = fusedInterleavedProduct<T> (a0, b0);
        auto p1 = fusedInterleavedProduct<T> (a1, b1);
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
            c[v] = fnma (ai, bi, fma (ar, br, cr));
            c[v + 1] = fma (ar, bi, ai * br) + ci;
        }
        else
        {
            T pr, pi;
            fusedProduct (ar, ai, br, bi, pr, pi);
            c[v] = pr;
            c[v + 1] = pi;
        }
    }
}

template <bool accumulate, typename T>
inline void fusedInterleavedKernel (const QNTComplex<T>* a, const QNTComplex<T>* b, QNTComplex<T>* c,
                                    unsigned int count)
{
    // An array of QNTComplex<T> is laid out as re, im, re, im, ... values of T.
    const T* av = &a->re;
    const T* bv = &b->re;
    T* cv = &c->re;
    if (isAligned (av) && isAligned (bv) && isAligned (cv))
        fusedInterleavedPath<true, accumulate> (av, bv, cv, count);
    else
        fusedInterleavedPath<false, accumulate> (av, bv, cv, count);
}

template <typename T>
inline void fusedZvMulKernel (const QNTComplex<T>* a, const QNTComplex<T>* b, QNTComplex<T>* c, unsigned int count)
{
    if (count != 0)
        fusedInterleavedKernel<false> (a, b, c, count);
}

template <typename T>
inline void fusedZvMulAddKernel (const QNTComplex<T>* a, const QNTComplex<T>* b, QNTComplex<T>* c, unsigned int count)
{
    if (count != 0)
        fusedInterleavedKernel<true> (a, b, c, count);
}

template <bool aligned, typename T>
inline void fusedSplitProductPath (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count;
    const unsigned int n = count - count % W;
    unsigned int i = 0;
    for (; i < n; i += W)
    {
        const auto ar = loadAs<aligned> (aR + i), ai = loadAs<aligned> (aI + i);
        const auto br = loadAs<aligned> (bR + i), bi = loadAs<aligned> (bI + i);
        storeAs<aligned> (cR + i, fms (ar, br, mul (ai, bi)));
        storeAs<aligned> (cI + i, fma (ar, bi, mul (ai, br)));
    }
    for (; i < count; ++i)
    {
        T pr, pi;
        fusedProduct (aR[i], aI[i], bR[i], bI[i], pr, pi);
        cR[i] = pr;
        cI[i] = pi;
    }
}

template <typename T>
inline void fusedSplitProductKernel (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI,
                                     unsigned int count)
{
    if (isAligned (aR) && isAligned (aI) && isAligned (bR) && isAligned (bI) && isAligned (cR) && isAligned (cI))
        fusedSplitProductPath<true> (aR, aI, bR, bI, cR, cI, count);
    else
        fusedSplitProductPath<false> (aR, aI, bR, bI, cR, cI, count);
}

template <typename T>
inline void fusedZvMulKernel (const QNTSplitComplex<T>* A, const QNTSplitComplex<T>* B, const QNTSplitComplex<T>* C,
                              unsigned int count)
{
    fusedSplitProductKernel<T> (A->realp, A->imagp, B->realp, B->imagp, C->realp, C->imagp, count);
}

template <typename T>
inline void fusedZvMulKernel (QNTSplitComplex<T>* A, const QNTSplitComplex<T>* B, unsigned int count)
{
    fusedSplitProductKernel<T> (A->realp, A->imagp, B->realp, B->imagp, A->realp, A->imagp, count);
}

/** Body order of S + A B: Sr = Ar Br + (Sr - Ai Bi), Si = Ar Bi + (Ai Br + Si), four fused steps. */
template <typename V> inline void fusedSplitMulAddBody (V ar, V ai, V br, V bi, V& sr, V& si)
{
    const V re = fma (ar, br, fnma (ai, bi, sr));
    const V im = fma (ar, bi, fma (ai, br, si));
    sr = re;
    si = im;
}

/** Tail order: Sr = (Ar Br + Sr) - Ai Bi fused twice, Si = (Ar Bi + Ai Br) + Si with Ai Br and the
    last sum rounded by themselves.
*/
template <typename T> inline void fusedSplitMulAddTail (T ar, T ai, T br, T bi, T& sr, T& si)
{
    const T re = fnma (ai, bi, fma (ar, br, sr));
    const T im = fma (ar, bi, ai * br) + si;
    sr = re;
    si = im;
}

template <bool aligned, typename T>
inline void fusedZvMulAddSplitPath (const T* aR, const T* aI, const T* bR, const T* bI, T* sR, T* sI,
                                    unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count;
    constexpr unsigned int block = 8; // elements: one float vector or two double vectors
    const unsigned int n = count - count % block;
    unsigned int i = 0;
    for (; i < n; i += W)
    {
        auto sr = loadAs<aligned> (sR + i);
        auto si = loadAs<aligned> (sI + i);
        fusedSplitMulAddBody (loadAs<aligned> (aR + i), loadAs<aligned> (aI + i), loadAs<aligned> (bR + i),
                              loadAs<aligned> (bI + i), sr, si);
        storeAs<aligned> (sR + i, sr);
        storeAs<aligned> (sI + i, si);
    }
    for (; i < count; ++i)
    {
        T sr = sR[i], si = sI[i];
        fusedSplitMulAddTail (aR[i], aI[i], bR[i], bI[i], sr, si);
        sR[i] = sr;
        sI[i] = si;
    }
}

/** S += A B on split arrays; the tail starts at a multiple of 8 elements for both types. */
template <typename T>
inline void fusedZvMulAddKernel (const T* aR, const T* aI, const T* bR, const T* bI, T* sR, T* sI, unsigned int count)
{
    if (isAligned (aR) && isAligned (aI) && isAligned (bR) && isAligned (bI) && isAligned (sR) && isAligned (sI))
        fusedZvMulAddSplitPath<true> (aR, aI, bR, bI, sR, sI, count);
    else
        fusedZvMulAddSplitPath<false> (aR, aI, bR, bI, sR, sI, count);
}

template <bool aligned, typename T>
inline void fusedZvMulAdd2Path (const T* aR, const T* aI, const T* cR, const T* cI, const T* bR, const T* bI, T* sR,
                                T* sI, T* uR, T* uI, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int W = L::count;
    const unsigned int n = count - count % W;
    unsigned int i = 0;
    for (; i < n; i += W)
    {
        // All ten operands first, then the four results; B serves both products.
        const auto ar = loadAs<aligned> (aR + i), ai = loadAs<aligned> (aI + i);
        const auto cr = loadAs<aligned> (cR + i), ci = loadAs<aligned> (cI + i);
        const auto br = loadAs<aligned> (bR + i), bi = loadAs<aligned> (bI + i);
        auto sr = loadAs<aligned> (sR + i), si = loadAs<aligned> (sI + i);
        auto ur = loadAs<aligned> (uR + i), ui = loadAs<aligned> (uI + i);
        fusedSplitMulAddBody (ar, ai, br, bi, sr, si);
        fusedSplitMulAddBody (cr, ci, br, bi, ur, ui);
        storeAs<aligned> (sR + i, sr);
        storeAs<aligned> (sI + i, si);
        storeAs<aligned> (uR + i, ur);
        storeAs<aligned> (uI + i, ui);
    }
    for (; i < count; ++i)
    {
        // The first pair is stored before the second pair's operands are read.
        T sr = sR[i], si = sI[i];
        fusedSplitMulAddTail (aR[i], aI[i], bR[i], bI[i], sr, si);
        sR[i] = sr;
        sI[i] = si;
        T ur = uR[i], ui = uI[i];
        fusedSplitMulAddTail (cR[i], cI[i], bR[i], bI[i], ur, ui);
        uR[i] = ur;
        uI[i] = ui;
    }
}

/** S += A B and U += C B in one pass; the tail starts at a multiple of one vector (8 floats, 4 doubles). */
template <typename T>
inline void fusedZvMulAdd2Kernel (const T* aR, const T* aI, const T* cR, const T* cI, const T* bR, const T* bI, T* sR,
                                  T* sI, T* uR, T* uI, unsigned int count)
{
    if (isAligned (aR) && isAligned (aI) && isAligned (cR) && isAligned (cI) && isAligned (bR) && isAligned (bI) &&
        isAligned (sR) && isAligned (sI) && isAligned (uR) && isAligned (uI))
        fusedZvMulAdd2Path<true> (aR, aI, cR, cI, bR, bI, sR, sI, uR, uI, count);
    else
        fusedZvMulAdd2Path<false> (aR, aI, cR, cI, bR, bI, sR, sI, uR, uI, count);
}
