// Mid/side matrix and crossfade, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header and ElementwiseShape.inl;
// includes nothing itself.

/** Vectors per main-loop step of vMidSide and vCrossfade. */
constexpr unsigned int midSideStepVectors = 2;

/** The encoding factor, exactly 0.5, applied after the sum or difference. */
template <typename T> struct MidSideHalf
{
    typename Lanes<T>::V half;
    typename Lanes<T>::V operator() (typename Lanes<T>::V v) const { return mul (v, half); }
    T operator() (T v) const { return v * T (0.5); }
};

/** Encode: out1 = (a + b) * 0.5, out2 = (a - b) * 0.5. Decode: out1 = a + b, out2 = a - b.
    Both inputs of an element are read before either output is written, so the outputs may be the
    inputs in either pairing.
*/
template <typename T>
inline void vMidSideKernel (const T* a, const T* b, T* out1, T* out2, unsigned int count, bool encode)
{
    using L = Lanes<T>;
    constexpr unsigned int step = L::count * midSideStepVectors;
    const unsigned int n = count - count % step;
    const bool aligned = isAligned (a) && isAligned (b) && isAligned (out1) && isAligned (out2);

    const auto run = [&] (auto load, auto store, auto matrix)
    {
        unsigned int i = 0;
        for (; i < n; i += L::count)
        {
            const auto x = load (a + i);
            const auto y = load (b + i);
            store (out1 + i, matrix (add (x, y)));
            store (out2 + i, matrix (sub (x, y)));
        }
        for (; i < count; ++i)
        {
            const T x = a[i];
            const T y = b[i];
            const T sum = matrix (x + y);
            const T difference = matrix (x - y);
            out1[i] = sum;
            out2[i] = difference;
        }
    };

    const MidSideHalf<T> encodeMatrix{L::set1 (T (0.5))};
    const auto decodeMatrix = [] (auto v) { return v; };
    const auto load = [] (const T* p) { return L::load (p); };
    const auto loadu = [] (const T* p) { return L::loadu (p); };
    const auto store = [] (T* p, typename L::V v) { L::store (p, v); };
    const auto storeu = [] (T* p, typename L::V v) { L::storeu (p, v); };

    if (aligned)
        encode ? run (load, store, encodeMatrix) : run (load, store, decodeMatrix);
    else
        encode ? run (loadu, storeu, encodeMatrix) : run (loadu, storeu, decodeMatrix);
}

/** Main loop: ((a * c) + b) - (b * c); element by element: ((c * a) - (c * b)) + b. */
template <typename T> struct CrossfadeFormula
{
    typename Lanes<T>::V operator() (typename Lanes<T>::V a, typename Lanes<T>::V b, typename Lanes<T>::V c) const
    {
        return sub (add (mul (a, c), b), mul (b, c));
    }

    T operator() (T a, T b, T c) const { return ((c * a) - (c * b)) + b; }
};

/** out = a weighted by c plus b weighted by (1 - c). out may be a, b or c. */
template <typename T> inline void vCrossfadeKernel (const T* a, const T* b, const T* c, T* out, unsigned int count)
{
    mapTernary<midSideStepVectors> (a, b, c, out, count, CrossfadeFormula<T>{});
}
