// Element-wise arithmetic kernels, written once for every implementation.
// Included inside an implementation's namespace after its Lanes header and ElementwiseShape.inl;
// includes nothing itself. Every add, subtract, multiply and divide is one operation rounded by
// itself (no fused multiply-add, no reciprocal estimate), and neg/abs only touch the sign bit, so
// every implementation and both paths of each give the same bits.

namespace arithmetic_detail
{
/** A scalar held once as a scalar and once in every lane, so one generic lambda serves the
    vector body and the scalar tail without broadcasting inside the loop. */
template <typename T> struct Broadcast
{
    explicit Broadcast (T x) : scalar (x), vector (Lanes<T>::set1 (x)) {}
    T like (T) const { return scalar; }
    typename Lanes<T>::V like (typename Lanes<T>::V) const { return vector; }
    T scalar;
    typename Lanes<T>::V vector;
};

/** Vectors per pass of the two-operand square's first loop. */
constexpr unsigned int squareBlockVectors = 4;

// Truncation toward zero; a NaN or out-of-range value gives the integer indefinite, INT_MIN.
inline int truncateToInt (float x) { return _mm_cvttss_si32 (_mm_set_ss (x)); }
inline int truncateToInt (double x) { return _mm_cvttsd_si32 (_mm_set_sd (x)); }
} // namespace arithmetic_detail

template <typename T> inline void vAddKernel (const T* a, const T* b, T* out, unsigned int n)
{
    mapBinary (a, b, out, n, [] (auto x, auto y) { return add (x, y); });
}

template <typename T> inline void vSubKernel (const T* a, const T* b, T* out, unsigned int n)
{
    mapBinary (a, b, out, n, [] (auto x, auto y) { return sub (x, y); });
}

template <typename T> inline void vMulKernel (const T* a, const T* b, T* out, unsigned int n)
{
    mapBinary (a, b, out, n, [] (auto x, auto y) { return mul (x, y); });
}

template <typename T> inline void vDivKernel (const T* a, const T* b, T* out, unsigned int n)
{
    mapBinary (a, b, out, n, [] (auto x, auto y) { return div (x, y); });
}

template <typename T> inline void vNegKernel (const T* a, T* out, unsigned int n)
{
    mapUnary (a, out, n, [] (auto x) { return neg (x); });
}

template <typename T> inline void vAbsKernel (const T* a, T* out, unsigned int n)
{
    mapUnary (a, out, n, [] (auto x) { return abs (x); });
}

// A true division, so 1/±0 is ±infinity and the result is correctly rounded.
template <typename T> inline void vRecKernel (const T* a, T* out, unsigned int n)
{
    const arithmetic_detail::Broadcast<T> one (T (1));
    mapUnary (a, out, n, [one] (auto x) { return div (one.like (x), x); });
}

template <typename T> inline void vSqKernel (const T* a, T* out, unsigned int n)
{
    constexpr unsigned int quad = arithmetic_detail::squareBlockVectors;
    const auto square = [] (auto x) { return mul (x, x); };
    // Whole groups of four vectors first, then single vectors and the tail; the first part ends
    // on a multiple of the lane count, so the second part's alignment is the same as the first's.
    const unsigned int wide = n - n % (Lanes<T>::count * quad);
    mapUnary<quad> (a, out, wide, square);
    mapUnary (a + wide, out + wide, n - wide, square);
}

// A plain loop: the product is rounded in the factor's type, then truncated toward zero.
template <typename T> inline void vMulIntKernel (const int* a, const T* b, int* out, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        out[i] = arithmetic_detail::truncateToInt (static_cast<T> (a[i]) * b[i]);
}
