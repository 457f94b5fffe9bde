// Clipping and threshold kernels. Included inside an implementation's namespace after its Lanes
// header and ElementwiseShape.inl; includes nothing itself.
//
// Every rule is written with the bound as the second operand of max/min or as the left side of an
// ordered comparison, so the bound wins ties and every comparison with a NaN, in the vector body
// and in the scalar tail alike. The including file provides <bit>.

namespace clipping_detail
{
// The scalar's own value in the scalar tail, its broadcast vector in the vector body.
template <typename V, typename T> inline V lanesOf (V, T, V vector) { return vector; }

template <typename T> inline T lanesOf (T, T scalar, typename Lanes<T>::V) { return scalar; }

// The magnitude bits of the first argument with the sign bit of the second.
template <typename V> inline V withSignOf (V magnitude, V sign)
{
    const V signBit = neg (bitXor (sign, sign));
    return bitOr (bitAndNot (signBit, magnitude), bitAnd (signBit, sign));
}

inline float withSignOf (float magnitude, float sign) { return std::copysign (magnitude, sign); }
inline double withSignOf (double magnitude, double sign) { return std::copysign (magnitude, sign); }

// u where u > v, else v, keeping the chosen operand's bits. Under DAZ the processor's max instruction
// returns a denormal operand flushed to zero, while a scalar tail written as a branch keeps it, so a
// result would depend on its position and on the lane count; a comparison and a bit-wise choice
// give the same bits in both parts under every MXCSR.
template <typename V> inline V largerKeepingBits (V u, V v) { return select (cmpGT (u, v), u, v); }

template <typename T, typename Bits> inline T chooseBits (bool first, T u, T v)
{
    const Bits mask = Bits (0) - static_cast<Bits> (first);
    return std::bit_cast<T> ((std::bit_cast<Bits> (u) & mask) | (std::bit_cast<Bits> (v) & ~mask));
}

/** u where first is true, else v, bit for bit (no floating-point instruction touches the values). */
inline float chooseKeepingBits (bool first, float u, float v) { return chooseBits<float, std::uint32_t> (first, u, v); }
inline double chooseKeepingBits (bool first, double u, double v)
{
    return chooseBits<double, std::uint64_t> (first, u, v);
}

inline float largerKeepingBits (float u, float v) { return chooseKeepingBits (u > v, u, v); }
inline double largerKeepingBits (double u, double v) { return chooseKeepingBits (u > v, u, v); }

constexpr unsigned int clipBlockVectors = 4;
constexpr unsigned int thresholdBlockVectors = 1;
constexpr unsigned int signedConstBlockVectors = 4;
constexpr unsigned int signedThresholdBlockVectors = 1;
} // namespace clipping_detail

template <typename T> inline void vClipKernel (const T* in, T low, T high, T* out, unsigned int count)
{
    using namespace clipping_detail;
    const auto lowV = Lanes<T>::set1 (low), highV = Lanes<T>::set1 (high);
    mapUnary<clipBlockVectors> (
        in, out, count, [=] (auto x) { return min (max (x, lanesOf (x, low, lowV)), lanesOf (x, high, highV)); });
}

template <typename T> inline void vThresholdKernel (const T* in, T threshold, T* out, unsigned int count)
{
    using namespace clipping_detail;
    const auto thresholdV = Lanes<T>::set1 (threshold);
    mapUnary<thresholdBlockVectors> (in, out, count,
                                     [=] (auto x)
                                     {
                                         const auto t = lanesOf (x, threshold, thresholdV);
                                         return select (cmpLE (t, x), x, t);
                                     });
}

template <typename T>
inline void vThreshSignedConstKernel (const T* in, T threshold, T constant, T* out, unsigned int count)
{
    using namespace clipping_detail;
    const auto thresholdV = Lanes<T>::set1 (threshold);
    const auto constantV = Lanes<T>::set1 (constant), negatedV = neg (constantV);
    const T negated = neg (constant);
    mapUnary<signedConstBlockVectors> (in, out, count,
                                       [=] (auto x)
                                       {
                                           return select (cmpLE (lanesOf (x, threshold, thresholdV), x),
                                                          lanesOf (x, constant, constantV),
                                                          lanesOf (x, negated, negatedV));
                                       });
}

template <typename T> inline void vSignedThresholdKernel (const T* in, T threshold, T* out, unsigned int count)
{
    using namespace clipping_detail;
    const auto thresholdV = Lanes<T>::set1 (threshold);
    mapUnary<signedThresholdBlockVectors> (in, out, count,
                                           [=] (auto x)
                                           {
                                               const auto m =
                                                   largerKeepingBits (abs (x), lanesOf (x, threshold, thresholdV));
                                               return withSignOf (m, x);
                                           });
}
