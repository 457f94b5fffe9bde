// The scalar-vector kernels that differ in the fused classes. Included inside a fused class's
// namespace after FMALanes.h, ElementwiseShape.inl and ScalarVectorKernels.inl (for the broadcast
// and the block sizes); includes nothing itself.
//
// vsAdd and vsMul take the scalar as their first operand, which decides the NaN of a call where
// both are NaN; the multiply-adds are one fused step each, after any separate product.

template <typename T> inline void fusedVsAddKernel (const T* a, T s, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapUnary<scalar_vector_detail::Blocks<T>::vsAdd> (a, out, n, [k] (auto x) { return add (k.like (x), x); });
}

template <typename T> inline void fusedVsMulKernel (const T* a, T s, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapUnary<scalar_vector_detail::Blocks<T>::vsMul> (a, out, n, [k] (auto x) { return mul (k.like (x), x); });
}

template <typename T> inline void fusedVsMulAddKernel (const T* a, T s, const T* b, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> k (s);
    mapBinary<scalar_vector_detail::Blocks<T>::vsMulAdd> (a, b, out, n,
                                                          [k] (auto x, auto y) { return fma (x, k.like (x), y); });
}

template <typename T> inline void fusedVsMulsAddKernel (const T* a, T s, T t, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> ks (s);
    const scalar_vector_detail::Broadcast<T> kt (t);
    mapUnary (a, out, n, [ks, kt] (auto x) { return fma (x, ks.like (x), kt.like (x)); });
}

// b * t is rounded first, even where t is 0; a * s enters the fused step unrounded.
template <typename T> inline void fusedVsMulsMulAddKernel (const T* a, T s, const T* b, T t, T* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<T> ks (s);
    const scalar_vector_detail::Broadcast<T> kt (t);
    mapBinary (a, b, out, n, [ks, kt] (auto x, auto y) { return fma (x, ks.like (x), mul (y, kt.like (y))); });
}
