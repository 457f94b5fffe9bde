// Sign, triangle, rounding and fraction kernels. Included inside an implementation's namespace
// after its Lanes header and ElementwiseShape.inl; includes nothing itself.
//
// Every element's result depends on its own value and the scalars only, and the scalar tail uses
// the same operations as the vector body, so the position in the array never shows in a result.

namespace sign_rounding_detail
{
// The scalar's own value in the scalar tail, its broadcast vector in the vector body.
template <typename V, typename T> inline V lanesOf (V, T, V vector) { return vector; }

template <typename T> inline T lanesOf (T, T scalar, typename Lanes<T>::V) { return scalar; }

// The magnitude bits of the first argument with the sign bit of the second: pure bit operations,
// so NaN payloads and the signs of zeros and NaNs are copied as they are.
template <typename V> inline V copySignBits (V magnitude, V sign)
{
    const V signBit = neg (bitXor (sign, sign));
    return bitOr (bitAndNot (signBit, magnitude), bitAnd (signBit, sign));
}

inline float copySignBits (float magnitude, float sign) { return std::copysign (magnitude, sign); }
inline double copySignBits (double magnitude, double sign) { return std::copysign (magnitude, sign); }

constexpr unsigned int signSplitBlockVectors = 4;

// Splits one element; negate is a template argument so the loop carries no per-element branch.
template <bool negate, typename V> inline void splitSign (V x, V zero, V& positive, V& negative)
{
    const auto atOrAboveZero = cmpGE (x, zero);
    positive = select (atOrAboveZero, x, zero);
    if constexpr (negate)
        negative = select (atOrAboveZero, zero, neg (x));
    else
        negative = select (atOrAboveZero, zero, x);
}

template <bool negate, typename T> inline void signSplitLoop (const T* in, T* positive, T* negative, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int B = L::count * signSplitBlockVectors;
    const unsigned int n = count - count % B;
    const auto zeroV = L::zero();
    unsigned int i = 0;
    typename L::V p, q;
    if (isAligned (in) && isAligned (positive) && isAligned (negative))
    {
        for (; i < n; i += L::count)
        {
            splitSign<negate> (L::load (in + i), zeroV, p, q);
            L::store (positive + i, p);
            L::store (negative + i, q);
        }
    }
    else
    {
        for (; i < n; i += L::count)
        {
            splitSign<negate> (L::loadu (in + i), zeroV, p, q);
            L::storeu (positive + i, p);
            L::storeu (negative + i, q);
        }
    }
    for (; i < count; ++i)
    {
        T a, b;
        splitSign<negate> (in[i], static_cast<T> (0), a, b);
        positive[i] = a;
        negative[i] = b;
    }
}
} // namespace sign_rounding_detail

// The negative-part array may be the source: each element is read before either output is written.
template <typename T>
inline void vSignSplitKernel (const T* in, T* positive, T* negative, unsigned int count, bool negate)
{
    if (negate)
        sign_rounding_detail::signSplitLoop<true> (in, positive, negative, count);
    else
        sign_rounding_detail::signSplitLoop<false> (in, positive, negative, count);
}

template <typename T> inline void vCopySignKernel (const T* magnitude, const T* sign, T* out, unsigned int count)
{
    mapBinary (magnitude, sign, out, count, [] (auto m, auto s) { return sign_rounding_detail::copySignBits (m, s); });
}

// h - nint (h) is exact, so the only roundings are h itself and the final product; 2 * peak is
// formed first so the triangle's height is one constant.
template <typename T> inline void vTriKernel (const T* in, T peak, T scale, T* out, unsigned int count)
{
    using sign_rounding_detail::lanesOf;
    const T height = peak + peak;
    const auto scaleV = Lanes<T>::set1 (scale), heightV = Lanes<T>::set1 (height);
    mapUnary (in, out, count,
              [=] (auto x)
              {
                  const auto h = mul (x, lanesOf (x, scale, scaleV));
                  return mul (abs (sub (h, roundEven (h))), lanesOf (x, height, heightV));
              });
}

// From the exact distance to the nearest integer, so every finite input lands in [0, 1] and
// integers of any size, beyond the float's 2^23, give 0.
template <typename T> inline void vTriNormKernel (const T* in, T* out, unsigned int count)
{
    mapUnary (in, out, count,
              [] (auto x)
              {
                  const auto distance = abs (sub (x, roundEven (x)));
                  return add (distance, distance);
              });
}

template <typename T> inline void vFloorKernel (const T* in, T* out, unsigned int count)
{
    mapUnary (in, out, count, [] (auto x) { return floor (x); });
}

template <typename T> inline void vFracKernel (const T* in, T* out, unsigned int count)
{
    mapUnary (in, out, count, [] (auto x) { return sub (x, trunc (x)); });
}
