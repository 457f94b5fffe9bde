// Multiply-add kernels, written once for every implementation.
// Included inside an implementation's namespace after its Lanes header and ElementwiseShape.inl;
// includes nothing itself. Each step is rounded by itself in the order the formula shows: the
// inner sum, difference or product first, then the outer step. No fused multiply-add anywhere,
// so every implementation and both paths of each give the same bits.

namespace multiply_add_detail
{
/** Vectors per pass of the main loop: two for the difference-product and triple product, one otherwise. */
constexpr unsigned int subMulBlockVectors = 2;
constexpr unsigned int mulMulBlockVectors = 2;
} // namespace multiply_add_detail

template <typename T> inline void vAddMulKernel (const T* a, const T* b, const T* c, T* out, unsigned int n)
{
    mapTernary (a, b, c, out, n, [] (auto x, auto y, auto z) { return mul (add (x, y), z); });
}

template <typename T> inline void vSubMulKernel (const T* a, const T* b, const T* c, T* out, unsigned int n)
{
    mapTernary<multiply_add_detail::subMulBlockVectors> (a, b, c, out, n,
                                                         [] (auto x, auto y, auto z) { return mul (sub (x, y), z); });
}

template <typename T> inline void vMulAddKernel (const T* a, const T* b, const T* c, T* out, unsigned int n)
{
    mapTernary (a, b, c, out, n, [] (auto x, auto y, auto z) { return add (mul (x, y), z); });
}

template <typename T> inline void vMulMulKernel (const T* a, const T* b, const T* c, T* out, unsigned int n)
{
    mapTernary<multiply_add_detail::mulMulBlockVectors> (a, b, c, out, n,
                                                         [] (auto x, auto y, auto z) { return mul (mul (x, y), z); });
}

template <typename T>
inline void vMulMulAddKernel (const T* a, const T* b, const T* c, const T* d, T* out, unsigned int n)
{
    mapQuaternary (a, b, c, d, out, n, [] (auto w, auto x, auto y, auto z) { return add (mul (w, x), mul (y, z)); });
}

// One plain loop in increasing index, with no alignment test.
template <typename T> inline void vMulSubKernel (const T* a, const T* b, const T* c, T* out, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        out[i] = sub (mul (a[i], b[i]), c[i]);
}

// One plain loop in increasing index, with no alignment test; both products rounded first.
template <typename T>
inline void vMulMulSubKernel (const T* a, const T* b, const T* c, const T* d, T* out, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        out[i] = sub (mul (a[i], b[i]), mul (c[i], d[i]));
}
