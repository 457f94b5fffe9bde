// The signed threshold of the fused classes. Included inside a fused class's namespace after
// FMALanes.h, ElementwiseShape.inl and ClippingKernels.inl (for the bit-keeping choice); includes
// nothing itself.
//
// For a threshold t >= +0 both parts give the larger of |x| and t with the sign of x. They differ on
// purpose for a NaN threshold or one with its sign bit set: the vector body flips the chosen value's
// sign by the sign of x (sign(x) XOR max(|x|, t)), the tail sets it (|fmax(|x|, t)| OR sign(x), where
// fmax ignores a single NaN). Both choose by ordered comparisons and keep the chosen bits, and at
// equal magnitudes both take t, so a denormal t gives the same bits in both parts under DAZ.

namespace fused_clipping_detail
{
struct SignedThresholdSteps
{
    template <typename V> V operator() (V x, V t) const
    {
        const V signBit = neg (bitXor (x, x));
        return bitXor (bitAnd (signBit, x), clipping_detail::largerKeepingBits (abs (x), t));
    }

    template <typename T> static T tail (T x, T t)
    {
        const T magnitude = abs (x);
        T larger;
        if (magnitude != magnitude)
            larger = t;
        else if (t != t)
            larger = magnitude;
        else
            larger = clipping_detail::chooseKeepingBits (t >= magnitude, t, magnitude);
        return std::copysign (larger, x);
    }
};
} // namespace fused_clipping_detail

template <typename T> inline void fusedSignedThresholdKernel (const T* in, T threshold, T* out, unsigned int count)
{
    using L = Lanes<T>;
    using Steps = fused_clipping_detail::SignedThresholdSteps;
    const auto thresholdV = L::set1 (threshold);
    const unsigned int n = count - count % L::count;
    unsigned int i = 0;
    if (isAligned (in) && isAligned (out))
        for (; i < n; i += L::count)
            L::store (out + i, Steps{}(L::load (in + i), thresholdV));
    else
        for (; i < n; i += L::count)
            L::storeu (out + i, Steps{}(L::loadu (in + i), thresholdV));
    for (; i < count; ++i)
        out[i] = Steps::tail (in[i], threshold);
}
