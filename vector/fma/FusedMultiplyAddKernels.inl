// The fused multiply-add kernels. Included inside a fused class's namespace after FMALanes.h and
// ElementwiseShape.inl; includes nothing itself.
//
// Each fused step is one fma, rounded once; every other product or sum is rounded by itself first.
// The vector body and the tail use the same steps, so an element's result never depends on its
// position or on the alignment.

template <typename T> inline void fusedMulAddKernel (const T* a, const T* b, const T* c, T* out, unsigned int n)
{
    mapTernary (a, b, c, out, n, [] (auto x, auto y, auto z) { return fma (x, y, z); });
}

// c * d rounded first; a * b enters the fused step unrounded.
template <typename T>
inline void fusedMulMulAddKernel (const T* a, const T* b, const T* c, const T* d, T* out, unsigned int n)
{
    mapQuaternary (a, b, c, d, out, n, [] (auto w, auto x, auto y, auto z) { return fma (w, x, mul (y, z)); });
}

// One plain loop in increasing index, with no split and no alignment test.
template <typename T> inline void fusedMulSubKernel (const T* a, const T* b, const T* c, T* out, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        out[i] = fms (a[i], b[i], c[i]);
}

// One plain loop in increasing index, with no split and no alignment test; c * d rounded first.
template <typename T>
inline void fusedMulMulSubKernel (const T* a, const T* b, const T* c, const T* d, T* out, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        out[i] = fms (a[i], b[i], c[i] * d[i]);
}
