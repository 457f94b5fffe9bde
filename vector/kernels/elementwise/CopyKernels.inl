// Fill, clear and swap kernels, written once for every implementation.
// Included inside an implementation's namespace after its Lanes header; the including file
// provides <cstring>. These store values without arithmetic, so every implementation and path
// gives the same bits (a -0 or a NaN payload is stored as it is).

template <typename T> inline void vFillKernel (T* dst, T value, unsigned int n)
{
    using L = Lanes<T>;
    const auto v = L::set1 (value);
    const unsigned int whole = n - n % L::count;
    unsigned int i = 0;
    if (isAligned (dst))
        for (; i < whole; i += L::count)
            L::store (dst + i, v);
    else
        for (; i < whole; i += L::count)
            L::storeu (dst + i, v);
    for (; i < n; ++i)
        dst[i] = value;
}

// All-zero bits, written as one block of bytes; no element is read.
template <typename T> inline void vClrKernel (T* dst, unsigned int n)
{
    if (n != 0)
        std::memset (dst, 0, sizeof (T) * n);
}

// Element by element in increasing index, so overlapping arrays give the sequential result.
template <typename T> inline void vSwapKernel (T* a, T* b, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
    {
        const T t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}
