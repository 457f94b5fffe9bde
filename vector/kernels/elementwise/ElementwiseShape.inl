// The shape every element-wise kernel shares, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.
//
// n = count rounded down to a multiple of the block B (blockVectors vectors); the aligned path runs
// only when every array is aligned, and differs from the general path only in its loads and
// stores; the tail repeats the same formula on scalars, one element at a time in increasing index.
// Each vector is loaded, computed and stored before the next, so an output may be an input.

template <unsigned int blockVectors = 1, typename T, typename Op>
inline void mapUnary (const T* a, T* out, unsigned int count, Op op)
{
    using L = Lanes<T>;
    constexpr unsigned int B = L::count * blockVectors;
    const unsigned int n = count - count % B;
    unsigned int i = 0;
    if (isAligned (a) && isAligned (out))
        for (; i < n; i += L::count)
            L::store (out + i, op (L::load (a + i)));
    else
        for (; i < n; i += L::count)
            L::storeu (out + i, op (L::loadu (a + i)));
    for (; i < count; ++i)
        out[i] = op (a[i]);
}

template <unsigned int blockVectors = 1, typename T, typename Op>
inline void mapBinary (const T* a, const T* b, T* out, unsigned int count, Op op)
{
    using L = Lanes<T>;
    constexpr unsigned int B = L::count * blockVectors;
    const unsigned int n = count - count % B;
    unsigned int i = 0;
    if (isAligned (a) && isAligned (b) && isAligned (out))
        for (; i < n; i += L::count)
            L::store (out + i, op (L::load (a + i), L::load (b + i)));
    else
        for (; i < n; i += L::count)
            L::storeu (out + i, op (L::loadu (a + i), L::loadu (b + i)));
    for (; i < count; ++i)
        out[i] = op (a[i], b[i]);
}

template <unsigned int blockVectors = 1, typename T, typename Op>
inline void mapTernary (const T* a, const T* b, const T* c, T* out, unsigned int count, Op op)
{
    using L = Lanes<T>;
    constexpr unsigned int B = L::count * blockVectors;
    const unsigned int n = count - count % B;
    unsigned int i = 0;
    if (isAligned (a) && isAligned (b) && isAligned (c) && isAligned (out))
        for (; i < n; i += L::count)
            L::store (out + i, op (L::load (a + i), L::load (b + i), L::load (c + i)));
    else
        for (; i < n; i += L::count)
            L::storeu (out + i, op (L::loadu (a + i), L::loadu (b + i), L::loadu (c + i)));
    for (; i < count; ++i)
        out[i] = op (a[i], b[i], c[i]);
}

template <unsigned int blockVectors = 1, typename T, typename Op>
inline void mapQuaternary (const T* a, const T* b, const T* c, const T* d, T* out, unsigned int count, Op op)
{
    using L = Lanes<T>;
    constexpr unsigned int B = L::count * blockVectors;
    const unsigned int n = count - count % B;
    unsigned int i = 0;
    if (isAligned (a) && isAligned (b) && isAligned (c) && isAligned (d) && isAligned (out))
        for (; i < n; i += L::count)
            L::store (out + i, op (L::load (a + i), L::load (b + i), L::load (c + i), L::load (d + i)));
    else
        for (; i < n; i += L::count)
            L::storeu (out + i, op (L::loadu (a + i), L::loadu (b + i), L::loadu (c + i), L::loadu (d + i)));
    for (; i < count; ++i)
        out[i] = op (a[i], b[i], c[i], d[i]);
}
