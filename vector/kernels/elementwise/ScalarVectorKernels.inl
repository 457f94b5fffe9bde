// Scalar-vector kernels, written once for every implementation.
// Included inside an implementation's namespace after its Lanes header and ElementwiseShape.inl;
// includes nothing itself. The scalars are broadcast once before the loop. Each step is rounded
// by itself in the order the formula shows, divisions are true divisions (never a multiplication
// by a reciprocal), and the int forms wrap, so every implementation and path gives the same bits.

namespace scalar_vector_detail
{
/** A scalar held once as a scalar and once in every lane, so one generic lambda serves the
    vector body and the scalar tail. */
template <typename T> struct Broadcast
{
    explicit Broadcast (T x) : scalar (x), vector (Lanes<T>::set1 (x)) {}
    T like (T) const { return scalar; }
    typename Lanes<T>::V like (typename Lanes<T>::V) const { return vector; }
    T scalar;
    typename Lanes<T>::V vector;
};

/** Vectors per pass of the main loop of each kernel that does more than one. The element
    counts these give (lanes times vectors) are what both implementations are built around. */
template <typename T> struct Blocks;

template <> struct Blocks<float>
{
    static constexpr unsigned int vsAdd = 2;
    static constexpr unsigned int vsMul = 4;
    static constexpr unsigned int vsMulAdd = 2;
};

template <> struct Blocks<double>
{
    static constexpr unsigned int vsAdd = 4;
    static constexpr unsigned int vsMul = 4;
    static constexpr unsigned int vsMulAdd = 1;
};

/** The int forms work on 128-bit vectors of four lanes in every implementation, 16 elements a pass. */
constexpr unsigned int intLanes = 4;
constexpr unsigned int intBlock = 16;

template <typename VectorOp, typename ScalarOp>
inline void mapIntByScalar (const int* a, int s, int* out, unsigned int n, VectorOp vectorOp, ScalarOp scalarOp)
{
    const __m128i v = _mm_set1_epi32 (s);
    const unsigned int whole = n - n % intBlock;
    unsigned int i = 0;
    if (isAligned (a) && isAligned (out))
        for (; i < whole; i += intLanes)
            _mm_store_si128 (reinterpret_cast<__m128i*> (out + i),
                             vectorOp (_mm_load_si128 (reinterpret_cast<const __m128i*> (a + i)), v));
    else
        for (; i < whole; i += intLanes)
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i),
                              vectorOp (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (a + i)), v));
    for (; i < n; ++i)
        out[i] = scalarOp (a[i], s);
}

// Two's-complement wrap-around through unsigned arithmetic, as the vector instructions do it.
inline int wrappingAdd (int x, int y)
{
    return static_cast<int> (static_cast<unsigned int> (x) + static_cast<unsigned int> (y));
}
inline int wrappingMul (int x, int y)
{
    return static_cast<int> (static_cast<unsigned int> (x) * static_cast<unsigned int> (y));
}
} // namespace scalar_vector_detail

template <typename T> inline void vsAddKernel (const T* a, T s, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapUnary<scalar_vector_detail::Blocks<T>::vsAdd> (a, out, n, [k] (auto x) { return add (x, k.like (x)); });
}

template <typename T> inline void vsMulKernel (const T* a, T s, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapUnary<scalar_vector_detail::Blocks<T>::vsMul> (a, out, n, [k] (auto x) { return mul (x, k.like (x)); });
}

template <typename T> inline void vsDivKernel (const T* a, T s, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapUnary (a, out, n, [k] (auto x) { return div (x, k.like (x)); });
}

template <typename T> inline void svDivKernel (T s, const T* a, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapUnary (a, out, n, [k] (auto x) { return div (k.like (x), x); });
}

template <typename T> inline void vsMulAddKernel (const T* a, T s, const T* b, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapBinary<scalar_vector_detail::Blocks<T>::vsMulAdd> (
        a, b, out, n, [k] (auto x, auto y) { return add (mul (x, k.like (x)), y); });
}

template <typename T> inline void vsMulsAddKernel (const T* a, T s, T t, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> ks (s);
    const scalar_vector_detail::Broadcast<T> kt (t);
    mapUnary (a, out, n, [ks, kt] (auto x) { return add (mul (x, ks.like (x)), kt.like (x)); });
}

// Both products are computed and rounded before the sum, even where a scalar is 0.
template <typename T> inline void vsMulsMulAddKernel (const T* a, T s, const T* b, T t, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> ks (s);
    const scalar_vector_detail::Broadcast<T> kt (t);
    mapBinary (a, b, out, n, [ks, kt] (auto x, auto y) { return add (mul (x, ks.like (x)), mul (y, kt.like (y))); });
}

template <typename T> inline void vSubsMulKernel (const T* a, const T* b, T s, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapBinary (a, b, out, n, [k] (auto x, auto y) { return mul (sub (x, y), k.like (x)); });
}

inline void vsAddIntKernel (const int* a, int s, int* out, unsigned int n)
{
    scalar_vector_detail::mapIntByScalar (
        a, s, out, n, [] (__m128i x, __m128i y) { return _mm_add_epi32 (x, y); }, scalar_vector_detail::wrappingAdd);
}

// The low 32 bits of each product.
inline void vsMulIntKernel (const int* a, int s, int* out, unsigned int n)
{
    scalar_vector_detail::mapIntByScalar (
        a, s, out, n, [] (__m128i x, __m128i y) { return _mm_mullo_epi32 (x, y); }, scalar_vector_detail::wrappingMul);
}
