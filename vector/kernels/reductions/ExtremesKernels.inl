// Element-wise extremes of two arrays. Included inside an implementation's namespace after its
// Lanes header and ElementwiseShape.inl; includes nothing itself.
//
// max (a, b) is a when a > b, else b: the rule of the processor's maximum instruction with a first,
// kept in the scalar tail too, so b wins ties (+0 against -0) and every comparison with a NaN.

template <typename T> inline void vMaxKernel (const T* a, const T* b, T* out, unsigned int count)
{
    mapBinary (a, b, out, count, [] (auto x, auto y) { return max (x, y); });
}

// Magnitudes by clearing the sign bit: a NaN in a gives |b|, a NaN in b that NaN made positive.
template <typename T> inline void vMaxMagKernel (const T* a, const T* b, T* out, unsigned int count)
{
    mapBinary (a, b, out, count, [] (auto x, auto y) { return max (abs (x), abs (y)); });
}
