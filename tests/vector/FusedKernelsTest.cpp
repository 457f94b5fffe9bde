// The fused classes against each other and against the unfused AVX class, and the values where the
// fused steps, the split between vector body and tail, or a mended fault show.

#include "ElementwiseTestSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <xmmintrin.h>

using namespace corvane_test;

namespace
{
template <typename T> using Limits = std::numeric_limits<T>;

/** Why the comparisons of a fused class with the unfused AVX class do not run here. */
constexpr const char* lacksFMA3 =
    "this processor lacks AVX with FMA3 (level 7 or more); the fused classes cannot run here";

/** The implementation of the given name, if this processor runs it. */
const Implementation* findImplementation (const std::string& name)
{
    static const auto all = runnableImplementations();
    for (const auto& impl : all)
        if (impl.name == name)
            return &impl;
    return nullptr;
}

/** Random values in [-4, 4] mixed with signed zeros, denormals, infinities and NaN. */
template <typename T> std::vector<T> mixedValues (unsigned int count, unsigned int seed, bool withInfinities = true)
{
    const T specials[] = {T (0),
                          -T (0),
                          Limits<T>::denorm_min(),
                          -3 * Limits<T>::denorm_min(),
                          Limits<T>::quiet_NaN(),
                          withInfinities ? Limits<T>::infinity() : T (1),
                          withInfinities ? -Limits<T>::infinity() : T (-1)};
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> value (-4.0, 4.0);
    std::uniform_int_distribution<unsigned int> pick (0, 10 * std::size (specials) - 1);
    std::vector<T> result (count);
    for (auto& v : result)
    {
        const auto p = pick (rng);
        v = p < std::size (specials) ? specials[p] : static_cast<T> (value (rng));
    }
    return result;
}

/** The data one call reads: up to five arrays of the call's count (with room for the FIR windows),
    scalars, a smooth table and a stable filter.
*/
template <typename T> struct CallData
{
    CallData (unsigned int count, unsigned int seed, unsigned int offset)
    {
        for (unsigned int k = 0; k < 5; ++k)
        {
            arrays.emplace_back (4 * count + 64, offset);
            const auto v = mixedValues<T> (4 * count + 64, seed + 31 * k);
            std::copy (v.begin(), v.end(), arrays.back().data());
        }
        // Weights of the crossfade and positions of the quadratic interpolation stay in their ranges.
        weights = GuardedArray<T> (count, offset);
        positions = GuardedArray<T> (count, offset);
        std::mt19937 rng (seed + 7);
        for (unsigned int i = 0; i < count; ++i)
        {
            weights[i] = i % 11 == 0 ? T (i % 2) : static_cast<T> (std::uniform_real_distribution<double> (0, 1) (rng));
            positions[i] = i % 13 == 5 ? Limits<T>::quiet_NaN()
                                       : static_cast<T> (std::uniform_real_distribution<double> (-1.0, 60.0) (rng));
        }
        for (unsigned int k = 0; k < table.size(); ++k)
            table[k] = static_cast<T> (std::sin (0.1 * k) * 3.0);
    }

    std::vector<GuardedArray<T>> arrays;
    GuardedArray<T> weights{0}, positions{0};
    std::vector<T> table = std::vector<T> (64);
    T s = T (0.75), t = T (-1.25);
};

/** One method run on one implementation: its outputs, concatenated. */
template <typename T> using Run = std::function<std::vector<T> (const QNTSIMD&, CallData<T>&, unsigned int)>;

/** How far the fused result of element i may lie from the unfused one; exact where not given. */
template <typename T> using Bound = std::function<T (CallData<T>&, unsigned int count, unsigned int i)>;

/** resultUlps widens a bound to that many ulps of the result where the result outgrows the largest
    term (sums of two or three products of one sign).
*/
template <typename T> struct MethodCase
{
    const char* name;
    Run<T> run;
    Bound<T> bound;
    T resultUlps = 0;
};

template <typename T> T epsilon() { return Limits<T>::epsilon(); }

/** k ulps of magnitude m, with a floor of k denormal steps. */
template <typename T> T ulps (T k, T m) { return k * (epsilon<T>() * m + Limits<T>::denorm_min()); }

template <typename T> std::vector<T> outputOf (const T* p, unsigned int n) { return std::vector<T> (p, p + n); }

/** Every method of the interface in T, with the bound of its fused result where it fuses. */
template <typename T> std::vector<MethodCase<T>> methodCases()
{
    using D = CallData<T>;
    const auto A = [] (D& d, unsigned int k) { return d.arrays[k].data(); };
    const auto absProduct = [] (T x, T y) { return std::abs (x * y); };

    // Element-wise forms: out = arrays[4].
    const auto unary = [A] (auto f) -> Run<T>
    {
        return [A, f] (const QNTSIMD& q, D& d, unsigned int n)
        {
            f (q, d, A (d, 0), A (d, 4), n);
            return outputOf (A (d, 4), n);
        };
    };
    const auto binary = [A] (auto f) -> Run<T>
    {
        return [A, f] (const QNTSIMD& q, D& d, unsigned int n)
        {
            f (q, d, A (d, 0), A (d, 1), A (d, 4), n);
            return outputOf (A (d, 4), n);
        };
    };
    const auto ternary = [A] (auto f) -> Run<T>
    {
        return [A, f] (const QNTSIMD& q, D& d, unsigned int n)
        {
            f (q, d, A (d, 0), A (d, 1), A (d, 2), A (d, 4), n);
            return outputOf (A (d, 4), n);
        };
    };

    std::vector<MethodCase<T>> cases{
        // Element-wise arithmetic, the sign, rounding, extremes and copies: shared kernels, exact.
        {"vAbs", unary ([] (auto& q, auto&, auto a, auto o, auto n) { q.vAbs (a, o, n); }), nullptr},
        {"vNeg", unary ([] (auto& q, auto&, auto a, auto o, auto n) { q.vNeg (a, o, n); }), nullptr},
        {"vAdd", binary ([] (auto& q, auto&, auto a, auto b, auto o, auto n) { q.vAdd (a, b, o, n); }), nullptr},
        {"vAdd in place",
         binary (
             [] (auto& q, auto&, auto a, auto b, auto o, auto n)
             {
                 std::copy (b, b + n, o);
                 q.vAdd (a, o, n);
             }),
         nullptr},
        {"vSub", binary ([] (auto& q, auto&, auto a, auto b, auto o, auto n) { q.vSub (a, b, o, n); }), nullptr},
        {"vMul", binary ([] (auto& q, auto&, auto a, auto b, auto o, auto n) { q.vMul (a, b, o, n); }), nullptr},
        {"vMul in place",
         binary (
             [] (auto& q, auto&, auto a, auto b, auto o, auto n)
             {
                 std::copy (b, b + n, o);
                 q.vMul (a, o, n);
             }),
         nullptr},
        {"vDiv", binary ([] (auto& q, auto&, auto a, auto b, auto o, auto n) { q.vDiv (a, b, o, n); }), nullptr},
        {"vSq", unary ([] (auto& q, auto&, auto a, auto o, auto n) { q.vSq (a, o, n); }), nullptr},
        {"vSq in place",
         unary (
             [] (auto& q, auto&, auto a, auto o, auto n)
             {
                 std::copy (a, a + n, o);
                 q.vSq (o, n);
             }),
         nullptr},
        {"vRec", unary ([] (auto& q, auto&, auto a, auto o, auto n) { q.vRec (a, o, n); }), nullptr},
        {"vsAdd", unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vsAdd (a, d.s, o, n); }), nullptr},
        {"vsMul", unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vsMul (a, d.s, o, n); }), nullptr},
        {"vsDiv", unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vsDiv (a, d.s, o, n); }), nullptr},
        {"svDiv", unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.svDiv (d.s, a, o, n); }), nullptr},
        {"vFill", unary ([] (auto& q, auto& d, auto, auto o, auto n) { q.vFill (o, d.t, n); }), nullptr},
        {"vClr", unary ([] (auto& q, auto&, auto, auto o, auto n) { q.vClr (o, n); }), nullptr},
        {"vSwap",
         binary (
             [] (auto& q, auto&, auto a, auto, auto o, auto n)
             {
                 std::copy (a, a + n, o);
                 q.vSwap (o, o + n, n);
             }),
         nullptr},
        {"vFloor", unary ([] (auto& q, auto&, auto a, auto o, auto n) { q.vFloor (a, o, n); }), nullptr},
        {"vFrac", unary ([] (auto& q, auto&, auto a, auto o, auto n) { q.vFrac (a, o, n); }), nullptr},
        {"vTri", unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vTri (a, d.s, d.t, o, n); }), nullptr},
        {"vTriNorm", unary ([] (auto& q, auto&, auto a, auto o, auto n) { q.vTriNorm (a, o, n); }), nullptr},
        {"vMax", binary ([] (auto& q, auto&, auto a, auto b, auto o, auto n) { q.vMax (a, b, o, n); }), nullptr},
        {"vMaxMag", binary ([] (auto& q, auto&, auto a, auto b, auto o, auto n) { q.vMaxMag (a, b, o, n); }), nullptr},
        {"vClip", unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vClip (a, d.t, d.s, o, n); }), nullptr},
        {"vThreshold", unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vThreshold (a, d.s, o, n); }), nullptr},
        {"vThreshSignedConst",
         unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vThreshSignedConst (a, d.s, d.t, o, n); }), nullptr},
        {"vSignedThreshold",
         unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vSignedThreshold (a, d.s, o, n); }), nullptr},
        {"vCopySign", binary ([] (auto& q, auto&, auto a, auto b, auto o, auto n) { q.vCopySign (a, b, o, n); }),
         nullptr},
        {"vSignSplit",
         binary ([] (auto& q, auto&, auto a, auto, auto o, auto n) { q.vSignSplit (a, o, o + n, n, true); }), nullptr},
        {"vMidSide",
         binary ([] (auto& q, auto&, auto a, auto b, auto o, auto n) { q.vMidSide (a, b, o, o + n, n, true); }),
         nullptr},
        {"vAddMul",
         ternary ([] (auto& q, auto&, auto a, auto b, auto c, auto o, auto n) { q.vAddMul (a, b, c, o, n); }), nullptr},
        {"vSubMul",
         ternary ([] (auto& q, auto&, auto a, auto b, auto c, auto o, auto n) { q.vSubMul (a, b, c, o, n); }), nullptr},
        {"vMulMul",
         ternary ([] (auto& q, auto&, auto a, auto b, auto c, auto o, auto n) { q.vMulMul (a, b, c, o, n); }), nullptr},
        {"vSubsMul", binary ([] (auto& q, auto& d, auto a, auto b, auto o, auto n) { q.vSubsMul (a, b, d.s, o, n); }),
         nullptr},
        {"zvAdd",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             q.zvAdd (A (d, 0), A (d, 1), A (d, 2), A (d, 3), A (d, 4), A (d, 4) + n, n);
             return outputOf (A (d, 4), 2 * n);
         },
         nullptr},
        {"vComplexToReal",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             q.vComplexToReal (A (d, 0), A (d, 4), A (d, 4) + n, n);
             return outputOf (A (d, 4), 2 * n);
         },
         nullptr},
        {"mean",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             T out;
             q.mean (A (d, 0), &out, n);
             return std::vector<T>{out};
         },
         nullptr},

        // Fused: 2 ulps of the largest product or addend of the element.
        {"vMulAdd",
         ternary ([] (auto& q, auto&, auto a, auto b, auto c, auto o, auto n) { q.vMulAdd (a, b, c, o, n); }),
         [A, absProduct] (D& d, unsigned int, unsigned int i)
         { return ulps (T (2), std::max (absProduct (A (d, 0)[i], A (d, 1)[i]), std::abs (A (d, 2)[i]))); },
         T (2)},
        {"vMulSub",
         ternary ([] (auto& q, auto&, auto a, auto b, auto c, auto o, auto n) { q.vMulSub (a, b, c, o, n); }),
         [A, absProduct] (D& d, unsigned int, unsigned int i)
         { return ulps (T (2), std::max (absProduct (A (d, 0)[i], A (d, 1)[i]), std::abs (A (d, 2)[i]))); },
         T (2)},
        {"vMulMulAdd",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             q.vMulMulAdd (A (d, 0), A (d, 1), A (d, 2), A (d, 3), A (d, 4), n);
             return outputOf (A (d, 4), n);
         },
         [A, absProduct] (D& d, unsigned int, unsigned int i) {
             return ulps (T (2),
                          std::max (absProduct (A (d, 0)[i], A (d, 1)[i]), absProduct (A (d, 2)[i], A (d, 3)[i])));
         },
         T (2)},
        {"vMulMulSub",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             q.vMulMulSub (A (d, 0), A (d, 1), A (d, 2), A (d, 3), A (d, 4), n);
             return outputOf (A (d, 4), n);
         },
         [A, absProduct] (D& d, unsigned int, unsigned int i) {
             return ulps (T (2),
                          std::max (absProduct (A (d, 0)[i], A (d, 1)[i]), absProduct (A (d, 2)[i], A (d, 3)[i])));
         },
         T (2)},
        {"vsMulAdd", binary ([] (auto& q, auto& d, auto a, auto b, auto o, auto n) { q.vsMulAdd (a, d.s, b, o, n); }),
         [A, absProduct] (D& d, unsigned int, unsigned int i)
         { return ulps (T (2), std::max (absProduct (A (d, 0)[i], d.s), std::abs (A (d, 1)[i]))); },
         T (2)},
        {"vsMulsAdd", unary ([] (auto& q, auto& d, auto a, auto o, auto n) { q.vsMulsAdd (a, d.s, d.t, o, n); }),
         [A, absProduct] (D& d, unsigned int, unsigned int i)
         { return ulps (T (2), std::max (absProduct (A (d, 0)[i], d.s), std::abs (d.t))); },
         T (2)},
        {"vsMulsMulAdd",
         binary ([] (auto& q, auto& d, auto a, auto b, auto o, auto n) { q.vsMulsMulAdd (a, d.s, b, d.t, o, n); }),
         [A, absProduct] (D& d, unsigned int, unsigned int i)
         { return ulps (T (2), std::max (absProduct (A (d, 0)[i], d.s), absProduct (A (d, 1)[i], d.t))); },
         T (2)},
        // 4 ulps of the larger signal: the unfused body alone may lie 2.5 ulps from the exact blend
        // (its sum a f + b reaches twice the larger signal) and the fused one 1.5.
        {"vCrossfade",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             q.vCrossfade (A (d, 0), A (d, 1), d.weights.data(), A (d, 4), n);
             return outputOf (A (d, 4), n);
         },
         [A] (D& d, unsigned int, unsigned int i)
         { return ulps (T (4), std::max (std::abs (A (d, 0)[i]), std::abs (A (d, 1)[i]))); }},
        // 2 ulps of the largest product, per part.
        {"zvMul interleaved",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             q.zvMul (reinterpret_cast<const QNTComplex<T>*> (A (d, 0)),
                      reinterpret_cast<const QNTComplex<T>*> (A (d, 1)), reinterpret_cast<QNTComplex<T>*> (A (d, 4)),
                      n);
             return outputOf (A (d, 4), 2 * n);
         },
         [A, absProduct] (D& d, unsigned int, unsigned int i)
         {
             const unsigned int e = i / 2;
             const T ar = A (d, 0)[2 * e], ai = A (d, 0)[2 * e + 1], br = A (d, 1)[2 * e], bi = A (d, 1)[2 * e + 1];
             return ulps (T (2), i % 2 == 0 ? std::max (absProduct (ar, br), absProduct (ai, bi))
                                            : std::max (absProduct (ar, bi), absProduct (ai, br)));
         },
         T (2)},
        {"zvMul split",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             const QNTSplitComplex<T> a{A (d, 0), A (d, 1)}, b{A (d, 2), A (d, 3)}, c{A (d, 4), A (d, 4) + n};
             q.zvMul (&a, &b, &c, n);
             return outputOf (A (d, 4), 2 * n);
         },
         [A, absProduct] (D& d, unsigned int n, unsigned int i)
         {
             const unsigned int e = i % n;
             const T ar = A (d, 0)[e], ai = A (d, 1)[e], br = A (d, 2)[e], bi = A (d, 3)[e];
             return ulps (T (2), i < n ? std::max (absProduct (ar, br), absProduct (ai, bi))
                                       : std::max (absProduct (ar, bi), absProduct (ai, br)));
         },
         T (2)},
        {"zvMul in place",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             std::copy (A (d, 0), A (d, 0) + n, A (d, 4));
             std::copy (A (d, 1), A (d, 1) + n, A (d, 4) + n);
             QNTSplitComplex<T> x{A (d, 4), A (d, 4) + n};
             const QNTSplitComplex<T> y{A (d, 2), A (d, 3)};
             q.zvMul (&x, &y, n);
             return outputOf (A (d, 4), 2 * n);
         },
         [A, absProduct] (D& d, unsigned int n, unsigned int i)
         {
             const unsigned int e = i % n;
             const T ar = A (d, 0)[e], ai = A (d, 1)[e], br = A (d, 2)[e], bi = A (d, 3)[e];
             return ulps (T (2), i < n ? std::max (absProduct (ar, br), absProduct (ai, bi))
                                       : std::max (absProduct (ar, bi), absProduct (ai, br)));
         },
         T (2)},
        // 3 ulps of the largest product or accumulator part.
        {"zvMulAdd interleaved",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             std::copy (A (d, 2), A (d, 2) + 2 * n, A (d, 4));
             q.zvMulAdd (reinterpret_cast<const QNTComplex<T>*> (A (d, 0)),
                         reinterpret_cast<const QNTComplex<T>*> (A (d, 1)), reinterpret_cast<QNTComplex<T>*> (A (d, 4)),
                         n);
             return outputOf (A (d, 4), 2 * n);
         },
         [A, absProduct] (D& d, unsigned int, unsigned int i)
         {
             const unsigned int e = i / 2;
             const T ar = A (d, 0)[2 * e], ai = A (d, 0)[2 * e + 1], br = A (d, 1)[2 * e], bi = A (d, 1)[2 * e + 1];
             const T products = i % 2 == 0 ? std::max (absProduct (ar, br), absProduct (ai, bi))
                                           : std::max (absProduct (ar, bi), absProduct (ai, br));
             return ulps (T (3), std::max (products, std::abs (A (d, 2)[i])));
         },
         T (3)},
        {"zvMulAdd split",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             std::copy (A (d, 2), A (d, 2) + 2 * n, A (d, 4));
             q.zvMulAdd (A (d, 0), A (d, 1), A (d, 3), A (d, 3) + n, A (d, 4), A (d, 4) + n, n);
             return outputOf (A (d, 4), 2 * n);
         },
         [A, absProduct] (D& d, unsigned int n, unsigned int i)
         {
             const unsigned int e = i % n;
             const T ar = A (d, 0)[e], ai = A (d, 1)[e], br = A (d, 3)[e], bi = A (d, 3)[n + e];
             const T products = i < n ? std::max (absProduct (ar, br), absProduct (ai, bi))
                                      : std::max (absProduct (ar, bi), absProduct (ai, br));
             return ulps (T (3), std::max (products, std::abs (A (d, 2)[i])));
         },
         T (3)},
        {"zvMulAdd2",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             std::copy (A (d, 2), A (d, 2) + 4 * n, A (d, 4));
             q.zvMulAdd2 (A (d, 0), A (d, 0) + n, A (d, 1), A (d, 1) + n, A (d, 3), A (d, 3) + n, A (d, 4),
                          A (d, 4) + n, A (d, 4) + 2 * n, A (d, 4) + 3 * n, n);
             return outputOf (A (d, 4), 4 * n);
         },
         [A, absProduct] (D& d, unsigned int n, unsigned int i)
         {
             const T* f = i < 2 * n ? A (d, 0) : A (d, 1);
             const unsigned int e = i % n;
             const T ar = f[e], ai = f[n + e], br = A (d, 3)[e], bi = A (d, 3)[n + e];
             const bool real = (i / n) % 2 == 0;
             const T products = real ? std::max (absProduct (ar, br), absProduct (ai, bi))
                                     : std::max (absProduct (ar, bi), absProduct (ai, br));
             return ulps (T (3), std::max (products, std::abs (A (d, 2)[i])));
         },
         T (3)},
    };

    // Reductions: (n + 2) eps times the sum of the magnitudes of the products.
    const auto sumOfProducts = [] (const T* x, const T* y, unsigned int n)
    {
        T sum = 0;
        for (unsigned int i = 0; i < n; ++i)
            sum += std::abs (x[i] * y[i]);
        return sum;
    };
    cases.push_back (
        {"sumSq",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             T out;
             q.sumSq (A (d, 0), &out, n);
             return std::vector<T>{out};
         },
         [A, sumOfProducts] (D& d, unsigned int n, unsigned int)
         { return T (n + 2) * epsilon<T>() * sumOfProducts (A (d, 0), A (d, 0), n) + Limits<T>::denorm_min(); }});
    cases.push_back ({"meanSq",
                      [A] (const QNTSIMD& q, D& d, unsigned int n)
                      {
                          T out;
                          q.meanSq (A (d, 0), &out, n);
                          return std::vector<T>{out};
                      },
                      [A, sumOfProducts] (D& d, unsigned int n, unsigned int)
                      {
                          return T (n + 3) * epsilon<T>() * sumOfProducts (A (d, 0), A (d, 0), n) /
                                     T (std::max (n, 1u)) +
                                 Limits<T>::denorm_min();
                      }});
    cases.push_back (
        {"dotProduct",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             T out;
             q.dotProduct (A (d, 0), A (d, 1), &out, n);
             return std::vector<T>{out};
         },
         [A, sumOfProducts] (D& d, unsigned int n, unsigned int)
         { return T (n + 2) * epsilon<T>() * sumOfProducts (A (d, 0), A (d, 1), n) + Limits<T>::denorm_min(); }});
    cases.push_back (
        {"dotProduct2",
         [A] (const QNTSIMD& q, D& d, unsigned int n)
         {
             T out[2];
             q.dotProduct2 (A (d, 0), A (d, 1), A (d, 2), &out[0], &out[1], n);
             return std::vector<T>{out[0], out[1]};
         },
         [A, sumOfProducts] (D& d, unsigned int n, unsigned int i)
         { return T (n + 2) * epsilon<T>() * sumOfProducts (A (d, i), A (d, 2), n) + Limits<T>::denorm_min(); }});

    // FIR: per output, (P + 2) eps times the sum of the magnitudes of its products.
    constexpr unsigned int taps = 19;
    const auto firBound = [A, taps] (D& d, unsigned int i, long step, const T* x)
    {
        T sum = 0;
        for (unsigned int p = 0; p < taps; ++p)
            sum += std::abs (x[static_cast<long> (i) * step + p] * A (d, 3)[p]);
        return T (taps + 2) * epsilon<T>() * sum + Limits<T>::denorm_min();
    };
    cases.push_back ({"vConv",
                      [A, taps] (const QNTSIMD& q, D& d, unsigned int n)
                      {
                          q.vConv (A (d, 0), 1, A (d, 3) + taps - 1, -1, A (d, 4), 1, n, taps);
                          return outputOf (A (d, 4), n);
                      },
                      [A, taps] (D& d, unsigned int, unsigned int i)
                      {
                          T sum = 0;
                          for (unsigned int p = 0; p < taps; ++p)
                              sum += std::abs (A (d, 0)[i + p] * A (d, 3)[taps - 1 - p]);
                          return T (taps + 2) * epsilon<T>() * sum + Limits<T>::denorm_min();
                      }});
    cases.push_back ({"vDownsample",
                      [A, taps] (const QNTSIMD& q, D& d, unsigned int n)
                      {
                          q.vDownsample (A (d, 0), 2, A (d, 3), taps, A (d, 4), n / 2);
                          return outputOf (A (d, 4), n / 2);
                      },
                      [A, firBound] (D& d, unsigned int, unsigned int i) { return firBound (d, i, 2, A (d, 0)); }});
    cases.push_back ({"vDownsample2",
                      [A, taps] (const QNTSIMD& q, D& d, unsigned int n)
                      {
                          const unsigned int m = n / 2;
                          q.vDownsample2 (A (d, 0), A (d, 1), 2, A (d, 3), taps, A (d, 4), A (d, 4) + m, m);
                          return outputOf (A (d, 4), 2 * m);
                      },
                      [A, firBound] (D& d, unsigned int n, unsigned int i)
                      {
                          const unsigned int m = n / 2;
                          return i < m ? firBound (d, i, 2, A (d, 0)) : firBound (d, i - m, 2, A (d, 1));
                      }});
    // The symmetric filter of 2 * 10 - 1 taps whose first half is arrays[3].
    cases.push_back ({"vSymmetricFir",
                      [A] (const QNTSIMD& q, D& d, unsigned int n)
                      {
                          q.vSymmetricFir (A (d, 0), A (d, 3), 19, A (d, 4), n, false);
                          return outputOf (A (d, 4), n);
                      },
                      [A] (D& d, unsigned int, unsigned int i)
                      {
                          T sum = 0;
                          for (unsigned int p = 0; p < 19; ++p)
                              sum += std::abs (A (d, 0)[i + p] * A (d, 3)[std::min (p, 18 - p)]);
                          return T (21) * epsilon<T>() * sum + Limits<T>::denorm_min();
                      }});

    // Table lookups: 4 ulps of the table values read, plus the slope times 2 ulps of the position.
    const auto tableBound = [] (D& d, T position, T spread)
    {
        T largest = 0, steepest = 0;
        for (std::size_t k = 0; k < d.table.size(); ++k)
        {
            largest = std::max (largest, std::abs (d.table[k]));
            if (k + 1 < d.table.size())
                steepest = std::max (steepest, std::abs (d.table[k + 1] - d.table[k]));
        }
        const T distance = std::isfinite (position) ? std::abs (position) : T (0);
        return ulps (T (4), spread * largest) + steepest * spread * ulps (T (2), distance);
    };
    const T scale = T (7), offset = T (30);
    cases.push_back ({"vTabi",
                      [A, scale, offset] (const QNTSIMD& q, D& d, unsigned int n)
                      {
                          q.vTabi (A (d, 0), scale, offset, d.table.data(), 64, A (d, 4), n);
                          return outputOf (A (d, 4), n);
                      },
                      [A, tableBound, scale, offset] (D& d, unsigned int, unsigned int i)
                      { return tableBound (d, A (d, 0)[i] * scale + offset, T (1)); }});
    cases.push_back ({"vTabiExtrp",
                      [A, scale, offset] (const QNTSIMD& q, D& d, unsigned int n)
                      {
                          q.vTabiExtrp (A (d, 0), scale, offset, d.table.data(), 64, A (d, 4), n);
                          return outputOf (A (d, 4), n);
                      },
                      [A, tableBound, scale, offset] (D& d, unsigned int, unsigned int i)
                      {
                          const T p = A (d, 0)[i] * scale + offset;
                          // Beyond the ends the slope multiplies the distance: its ulps count too.
                          return tableBound (d, p, T (1) + std::abs (p) / T (8));
                      }});
    cases.push_back ({"vInterpQuad",
                      [] (const QNTSIMD& q, D& d, unsigned int n)
                      {
                          q.vInterpQuad (d.table.data(), d.positions.data(), d.arrays[4].data(), n);
                          return outputOf (d.arrays[4].data(), n);
                      },
                      // Below position 1 the parabola extrapolates, with weights up to 3.
                      [tableBound] (D& d, unsigned int, unsigned int i)
                      { return tableBound (d, d.positions[i], T (3)); }});

    // vPoly: 2N ulps of the sum of the magnitudes of the terms.
    for (unsigned int numCoefficients : {4u, 7u})
        cases.push_back ({numCoefficients == 4 ? "vPoly cubic" : "vPoly sextic",
                          [A, numCoefficients] (const QNTSIMD& q, D& d, unsigned int n)
                          {
                              q.vPoly (A (d, 0), A (d, 1), numCoefficients, A (d, 4), n);
                              return outputOf (A (d, 4), n);
                          },
                          [A, numCoefficients] (D& d, unsigned int, unsigned int i)
                          {
                              T sum = 0, power = 1;
                              for (int j = static_cast<int> (numCoefficients) - 1; j >= 0; --j)
                              {
                                  sum += std::abs (A (d, 1)[j] * power);
                                  power *= A (d, 0)[i];
                              }
                              return ulps (T (2 * numCoefficients), sum);
                          }});
    return cases;
}

/** NaN where the other is NaN, the same infinity where the other is infinite, else within bound. */
template <typename T>::testing::AssertionResult agrees (T fused, T unfused, T bound)
{
    if (fused == unfused)
        return ::testing::AssertionSuccess();
    if (std::isnan (fused) || std::isnan (unfused))
    {
        if (std::isnan (fused) && std::isnan (unfused))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << fused << " against " << unfused << ": NaN in one only";
    }
    if (std::isinf (fused) || std::isinf (unfused))
    {
        if (fused == unfused)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << fused << " against " << unfused << ": infinite in one only";
    }
    if (std::abs (fused - unfused) <= bound)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fused << " against " << unfused << " beyond " << bound;
}

std::vector<unsigned int> sweepCounts()
{
    std::vector<unsigned int> counts (71);
    std::iota (counts.begin(), counts.end(), 0u);
    counts.push_back (1029);
    return counts;
}

template <typename T> void checkFusedClassesAgree()
{
    const auto* avxFma = findImplementation ("AVXFMA");
    const auto* avx2Fma = findImplementation ("AVX2FMA");
    ASSERT_TRUE (avxFma != nullptr && avx2Fma != nullptr);
    const auto first = makeImplementation (*avxFma), second = makeImplementation (*avx2Fma);
    for (const auto& method : methodCases<T>())
        for (unsigned int count : sweepCounts())
            for (unsigned int offset : {0u, 1u})
            {
                SCOPED_TRACE (testing::Message() << method.name << " count " << count << " offset " << offset);
                CallData<T> d1 (count, count + 100, offset), d2 (count, count + 100, offset);
                const auto r1 = method.run (*first, d1, count);
                const auto r2 = method.run (*second, d2, count);
                ASSERT_EQ (r1.size(), r2.size());
                // A NaN's sign and payload follow the operand order the compiler picks for a fused
                // step, which the formulas leave open; every other result is the same bits.
                for (std::size_t i = 0; i < r1.size(); ++i)
                    ASSERT_TRUE (sameBits (r1[i], r2[i]) || (std::isnan (r1[i]) && std::isnan (r2[i])))
                        << "element " << i << ": " << r1[i] << " and " << r2[i];
                for (auto& a : d1.arrays)
                    ASSERT_TRUE (a.canariesIntact());
            }
}

// Both fused classes run one set of kernels: every method gives the same bits.
TEST (FusedKernels, BothFusedClassesGiveTheSameBits)
{
    if (findImplementation ("AVX2FMA") == nullptr)
        GTEST_SKIP() << "this processor runs only one fused class";
    checkFusedClassesAgree<float>();
    checkFusedClassesAgree<double>();
}

/** Where the AVX-512 class may differ from the AVX2+FMA class: its wider lanes group the dot products
    and the decimators differently, and move the split between body and tail of the split
    multiply-adds and of the double table lookups. */
template <typename T> bool regroupedInWideClass (const std::string& name)
{
    for (const char* r : {"dotProduct", "dotProduct2", "vDownsample", "vDownsample2", "zvMulAdd split", "zvMulAdd2"})
        if (name == r)
            return true;
    return sizeof (T) == sizeof (double) && (name == "vTabi" || name == "vTabiExtrp");
}

template <typename T> void checkWideClassAgainstAVX2FMA (bool flushDenormals)
{
    const auto* wideImpl = findImplementation ("AVX512F");
    const auto* avx2Fma = findImplementation ("AVX2FMA");
    ASSERT_TRUE (wideImpl != nullptr && avx2Fma != nullptr);
    const auto wide = makeImplementation (*wideImpl), avx2 = makeImplementation (*avx2Fma);
    const unsigned int saved = _mm_getcsr();
    // 64-byte aligned, 32-byte but not 64-byte aligned, one element off.
    const unsigned int offsets[] = {0u, 32u / sizeof (T), 1u};
    for (const auto& method : methodCases<T>())
    {
        const bool regrouped = regroupedInWideClass<T> (method.name);
        for (unsigned int count : sweepCounts())
            for (unsigned int offset : offsets)
            {
                SCOPED_TRACE (testing::Message() << method.name << " count " << count << " offset " << offset
                                                 << (flushDenormals ? " DAZ+FTZ" : ""));
                CallData<T> d1 (count, count + 500, offset), d2 (count, count + 500, offset);
                if (flushDenormals)
                    _mm_setcsr (saved | 0x8040u);
                const auto r1 = method.run (*wide, d1, count);
                const auto r2 = method.run (*avx2, d2, count);
                _mm_setcsr (saved);
                ASSERT_EQ (r1.size(), r2.size());
                for (std::size_t i = 0; i < r1.size(); ++i)
                {
                    if (sameBits (r1[i], r2[i]) || (std::isnan (r1[i]) && std::isnan (r2[i])))
                        continue;
                    ASSERT_TRUE (regrouped) << "element " << i << ": " << r1[i] << " and " << r2[i];
                    // A NaN position is read in the tail as beyond the top (the last entry, or an
                    // infinite continuation) and in the body as position 0 (or NaN).
                    if (std::string (method.name) == "vTabi" && r1[i] == d1.table.back() && r2[i] == d1.table.front())
                        continue;
                    if (std::string (method.name) == "vTabiExtrp" && std::isinf (r1[i]) && std::isnan (r2[i]))
                        continue;
                    ASSERT_TRUE (method.bound != nullptr) << method.name;
                    ASSERT_TRUE (agrees (r1[i], r2[i], method.bound (d1, count, static_cast<unsigned int> (i))))
                        << "element " << i;
                }
                for (auto& a : d1.arrays)
                    ASSERT_TRUE (a.canariesIntact());
            }
    }
}

// The AVX-512 class keeps the AVX2+FMA class's bits wherever its lanes do not change a grouping, on
// every layout and with denormals flushed or not.
TEST (FusedKernels, AVX512ClassAgreesWithAVX2FMA)
{
    if (findImplementation ("AVX512F") == nullptr)
        GTEST_SKIP() << "this processor lacks AVX-512F (level 9) with FMA3; the AVX-512 class cannot run here";
    for (bool flush : {false, true})
    {
        checkWideClassAgainstAVX2FMA<float> (flush);
        checkWideClassAgainstAVX2FMA<double> (flush);
    }
}

template <typename T> void checkAgainstUnfused()
{
    const auto* fusedImpl = findImplementation ("AVXFMA");
    const auto* avxImpl = findImplementation ("AVX");
    ASSERT_TRUE (fusedImpl != nullptr && avxImpl != nullptr);
    const auto fused = makeImplementation (*fusedImpl), unfused = makeImplementation (*avxImpl);
    for (const auto& method : methodCases<T>())
        for (unsigned int count : sweepCounts())
        {
            SCOPED_TRACE (testing::Message() << method.name << " count " << count);
            CallData<T> d1 (count, count + 300, 0), d2 (count, count + 300, 0);
            const auto r1 = method.run (*fused, d1, count);
            const auto r2 = method.run (*unfused, d2, count);
            ASSERT_EQ (r1.size(), r2.size());
            for (unsigned int i = 0; i < r1.size(); ++i)
            {
                if (!method.bound)
                    ASSERT_TRUE (sameBits (r1[i], r2[i]) || (std::isnan (r1[i]) && std::isnan (r2[i])))
                        << "element " << i << ": " << r1[i] << " and " << r2[i];
                else
                    ASSERT_TRUE (
                        agrees (r1[i], r2[i],
                                std::max (method.bound (d1, count, i), ulps (method.resultUlps, std::abs (r2[i])))))
                        << "element " << i;
            }
        }
}

// The shared kernels give the AVX class's bits; the fused ones stay within the error bounds of their
// steps and put NaN and infinities at the same elements.
TEST (FusedKernels, CloseToTheUnfusedClass)
{
    if (findImplementation ("AVXFMA") == nullptr)
        GTEST_SKIP() << lacksFMA3;
    checkAgainstUnfused<float>();
    checkAgainstUnfused<double>();
}

// The biquad on a stable 4-section filter: within 1e-4 (float) or 1e-12 (double) of the peak.
template <typename T> void checkBiquadAgainstUnfused()
{
    const auto fused = makeImplementation (*findImplementation ("AVXFMA"));
    const auto unfused = makeImplementation (*findImplementation ("AVX"));
    // Four low-pass and peaking sections with poles well inside the unit circle.
    const std::vector<T> coefficients{
        T (0.0675), T (0.135), T (0.0675), 1,        T (-1.143), T (0.4128), T (1.02),  T (-1.6),
        T (0.7),    1,         T (-1.6),   T (0.72), T (0.2),    T (0.4),    T (0.2),   1,
        T (-0.37),  T (0.196), T (0.98),   T (-1.2), T (0.5),    1,          T (-1.19), T (0.49),
    };
    std::mt19937 rng (5);
    std::vector<T> input (1029);
    for (auto& v : input)
        v = static_cast<T> (std::uniform_real_distribution<double> (-1, 1) (rng));
    auto a = input, b = input;
    std::vector<T> sa (8, T (0)), sb (8, T (0));
    fused->vBiquadProcess (a.data(), 1029, coefficients.data(), sa.data(), 4);
    unfused->vBiquadProcess (b.data(), 1029, coefficients.data(), sb.data(), 4);
    T peak = 0;
    for (T v : b)
        peak = std::max (peak, std::abs (v));
    const T bound = (sizeof (T) == sizeof (float) ? T (1e-4) : T (1e-12)) * peak;
    for (unsigned int i = 0; i < 1029; ++i)
        ASSERT_LE (std::abs (a[i] - b[i]), bound) << "sample " << i;
    // The two fused classes give the same bits.
    if (const auto* second = findImplementation ("AVX2FMA"))
    {
        auto c = input;
        std::vector<T> sc (8, T (0));
        makeImplementation (*second)->vBiquadProcess (c.data(), 1029, coefficients.data(), sc.data(), 4);
        for (unsigned int i = 0; i < 1029; ++i)
            ASSERT_TRUE (sameBits (a[i], c[i])) << "sample " << i;
    }
}

TEST (FusedKernels, BiquadCloseToTheUnfusedClass)
{
    if (findImplementation ("AVXFMA") == nullptr)
        GTEST_SKIP() << lacksFMA3;
    checkBiquadAgainstUnfused<float>();
    checkBiquadAgainstUnfused<double>();
}
// ---- Values where the fused steps or the split between body and tail show

/** h = 2^-12 for float, 2^-27 for double: (1 + h)^2 = 1 + 2h + h^2 loses h^2 when rounded. */
template <typename T> T smallStep() { return sizeof (T) == sizeof (float) ? T (1.0 / 4096.0) : T (1.0 / 134217728.0); }

template <typename T> void checkScalarFusedSteps (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const T h = smallStep<T>(), one = 1 + h, two = 1 + 2 * h;
    // The smallest step above 1 (2^-23 or 2^-52) is lost in 1 + step/2 before a product.
    const T halfStep = epsilon<T>() / 2;
    struct Case
    {
        const char* what;
        std::function<void (const QNTSIMD&, const T*, const T*, T*, unsigned int)> run;
        T a, b, unfused, fused;
    };
    const Case cases[] = {
        {"vsMulAdd",
         [two] (const QNTSIMD& q, const T* a, const T*, T* o, unsigned int n)
         {
             std::vector<T> c (n, -two);
             q.vsMulAdd (a, a[0], c.data(), o, n);
         },
         one, 0, 0, h * h},
        {"vsMulsAdd",
         [two] (const QNTSIMD& q, const T* a, const T*, T* o, unsigned int n) { q.vsMulsAdd (a, a[0], -two, o, n); },
         one, 0, 0, h * h},
        {"vsMulsMulAdd",
         [one] (const QNTSIMD& q, const T* a, const T*, T* o, unsigned int n)
         { q.vsMulsMulAdd (a, one, a, -one, o, n); },
         one, 0, 0, h * h},
        {"vAddMul rounds the sum first",
         [] (const QNTSIMD& q, const T* a, const T* b, T* o, unsigned int n)
         {
             std::vector<T> c (n, T (3));
             q.vAddMul (a, b, c.data(), o, n);
         },
         1, halfStep, 3, 3},
    };
    for (const auto& c : cases)
        for (unsigned int count : {1u, 8u, 37u})
        {
            SCOPED_TRACE (testing::Message() << impl.name << " " << c.what << " count " << count);
            std::vector<T> a (count, c.a), b (count, c.b), out (count);
            c.run (*simd, a.data(), b.data(), out.data(), count);
            expectEveryElement (out.data(), count, expectedOn (impl, c.unfused, c.fused));
        }
}

TEST (FusedKernels, ScalarFormsFuseTheirProduct)
{
    for (const auto& impl : runnableImplementations())
    {
        checkScalarFusedSteps<float> (impl);
        checkScalarFusedSteps<double> (impl);
    }
}

// With a = 1, b = 2^24 (2^53) and a weight of 1 the body's (a + b) - b gives 0, the tail's
// b + (a - b) gives 1; the body takes whole pairs of vectors.
template <typename T> void checkCrossfadeSplit (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const T big = sizeof (T) == sizeof (float) ? T (16777216.0) : T (9007199254740992.0);
    const unsigned int block = 2 * unchangedLanesOf<T> (impl);
    for (unsigned int count : {block - 1, block, block + 1})
    {
        SCOPED_TRACE (testing::Message() << impl.name << " count " << count);
        std::vector<T> a (count, T (1)), b (count, big), f (count, T (1));
        simd->vCrossfade (a.data(), b.data(), f.data(), b.data(), count);
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_EQ (b[i], i < count - count % block ? T (0) : T (1)) << i;
    }
}

TEST (FusedKernels, CrossfadeBodyAndTail)
{
    for (const auto& impl : runnableImplementations (true))
    {
        checkCrossfadeSplit<float> (impl);
        checkCrossfadeSplit<double> (impl);
    }
}

// A = B = (1 + h)(1 + i): the real part h^2 is exact in every element of every form of zvMul; the
// imaginary part is 2 + 4h (float 2 + 2^-10) after rounding each cross product.
template <typename T> void checkComplexProducts (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const T h = smallStep<T>(), v = 1 + h;
    const T realPart = h * h, imagPart = 2 + 4 * h;
    // 20: sixteen elements in the AVX-512 class's body and four in its tail.
    for (unsigned int count : {1u, 4u, 9u, 13u, 20u})
    {
        SCOPED_TRACE (testing::Message() << impl.name << " count " << count);
        std::vector<QNTComplex<T>> a (count, {v, v}), c (count);
        simd->zvMul (a.data(), a.data(), c.data(), count);
        std::vector<T> re (count, v), im (count, v), outRe (count), outIm (count);
        const QNTSplitComplex<T> x{re.data(), im.data()}, z{outRe.data(), outIm.data()};
        simd->zvMul (&x, &x, &z, count);
        QNTSplitComplex<T> y{re.data(), im.data()};
        simd->zvMul (&y, &x, count);
        for (unsigned int i = 0; i < count; ++i)
        {
            EXPECT_EQ (c[i].re, realPart) << i;
            EXPECT_EQ (c[i].im, imagPart) << i;
            EXPECT_EQ (outRe[i], realPart) << i;
            EXPECT_EQ (outIm[i], imagPart) << i;
            EXPECT_EQ (re[i], realPart) << i;
            EXPECT_EQ (im[i], imagPart) << i;
        }
    }
}

TEST (FusedKernels, ComplexProductsKeepTheRealProductExact)
{
    for (const auto& impl : runnableImplementations (true))
    {
        checkComplexProducts<float> (impl);
        checkComplexProducts<double> (impl);
    }
}

// The multiply-accumulates arrange body and tail differently: a table of counts and the elements
// that take the body's result.
template <typename T> void checkMultiplyAccumulateSplit (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const bool isFloat = sizeof (T) == sizeof (float);

    // Interleaved, C = 0, A = B = (1 + h)(1 + i): the body gives Cr = h^2, the tail -h^2.
    const T h = smallStep<T>(), v = 1 + h;
    const unsigned int interleavedBlock = unchangedLanesOf<T> (impl);
    for (unsigned int count : {interleavedBlock - 1, interleavedBlock, interleavedBlock + 1})
    {
        SCOPED_TRACE (testing::Message() << impl.name << " interleaved count " << count);
        std::vector<QNTComplex<T>> a (count, {v, v}), c (count, {0, 0});
        simd->zvMulAdd (a.data(), a.data(), c.data(), count);
        for (unsigned int i = 0; i < count; ++i)
        {
            EXPECT_EQ (c[i].re, i < count - count % interleavedBlock ? h * h : -h * h) << i;
            EXPECT_EQ (c[i].im, 2 + 4 * h) << i;
        }
    }

    // Split, A = 1 + i, B = e(1 + i) with e = 2^-24 (2^-53), S = 1 + i: the body keeps S, the tail
    // gives 1 - e and 1 + 2e. zvMulAdd splits at 8 elements, zvMulAdd2 at one vector; the AVX-512
    // class splits zvMulAdd at 16 elements and zvMulAdd2 at its own vector (16 floats, 8 doubles).
    const T e = epsilon<T>() / 2;
    struct Case
    {
        bool pair;
        unsigned int count, bodyElements;
    };
    const std::vector<Case> cases =
        foldsWideLanes (impl)
            ? (isFloat
                   ? std::vector<Case>{{false, 8, 0}, {false, 16, 16}, {false, 17, 16}, {true, 8, 0}, {true, 20, 16}}
                   : std::vector<Case>{{false, 8, 0}, {false, 16, 16}, {false, 20, 16}, {true, 4, 0}, {true, 8, 8}})
        : isFloat ? std::vector<Case>{{false, 7, 0}, {false, 8, 8}, {false, 9, 8}, {true, 13, 8}}
                  : std::vector<Case>{{false, 4, 0}, {false, 12, 8}, {false, 9, 8}, {true, 4, 4}, {true, 12, 12}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << impl.name << (c.pair ? " zvMulAdd2" : " zvMulAdd") << " count " << c.count);
        const unsigned int n = c.count;
        std::vector<T> ones (n, T (1)), small (n, e), sr (n, T (1)), si (n, T (1)), ur (n, T (1)), ui (n, T (1));
        if (c.pair)
            simd->zvMulAdd2 (ones.data(), ones.data(), ones.data(), ones.data(), small.data(), small.data(), sr.data(),
                             si.data(), ur.data(), ui.data(), n);
        else
            simd->zvMulAdd (ones.data(), ones.data(), small.data(), small.data(), sr.data(), si.data(), n);
        for (unsigned int i = 0; i < n; ++i)
        {
            const bool body = i < c.bodyElements;
            EXPECT_EQ (sr[i], body ? T (1) : 1 - e) << i;
            EXPECT_EQ (si[i], body ? T (1) : 1 + 2 * e) << i;
            if (c.pair)
            {
                EXPECT_EQ (ur[i], sr[i]) << i;
                EXPECT_EQ (ui[i], si[i]) << i;
            }
        }
    }
}

TEST (FusedKernels, MultiplyAccumulateBodyAndTail)
{
    for (const auto& impl : runnableImplementations (true))
    {
        checkMultiplyAccumulateSplit<float> (impl);
        checkMultiplyAccumulateSplit<double> (impl);
    }
}

// The limiter's shaping table: the ends, the centre and beyond the ends, in place, on every class.
TEST (FusedKernels, LimiterTableLookup)
{
    std::vector<double> table (2047);
    for (unsigned int k = 0; k < table.size(); ++k)
        table[k] = std::tanh ((static_cast<double> (k) - 1023.0) / 255.75);
    struct Case
    {
        double x;
        unsigned int entry;
    };
    const Case cases[] = {{-4, 0}, {4, 2046}, {0, 1023}, {5, 2046}, {-5, 0}, {0.5, 1150}};
    for (const auto& impl : runnableImplementations())
        for (unsigned int count : {1u, 15u, 16u, 40u})
        {
            SCOPED_TRACE (testing::Message() << impl.name << " count " << count);
            std::vector<double> x (count);
            for (unsigned int i = 0; i < count; ++i)
                x[i] = cases[i % std::size (cases)].x;
            makeImplementation (impl)->vTabi (x.data(), 255.75, 1023.0, table.data(), 2047, x.data(), count);
            for (unsigned int i = 0; i < count; ++i)
            {
                const double expected = table[cases[i % std::size (cases)].entry];
                // x = 0.5 lands on 1150.875: between two entries, within a rounding of the line.
                if (cases[i % std::size (cases)].x == 0.5)
                    EXPECT_NEAR (x[i], expected + 0.875 * (table[1151] - expected), 4e-16) << i;
                else
                    EXPECT_EQ (x[i], expected) << i;
            }
        }
}

// vsAdd and vsMul take the scalar as their first operand: where both are NaN, the scalar's NaN wins.
// Its payload is the larger one, so qemu (which keeps the larger significand, as the x87 did)
// agrees with the processor.
template <typename T, typename Bits> void checkScalarNaNFirst (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const Bits quiet = std::bit_cast<Bits> (Limits<T>::quiet_NaN());
    const T scalar = std::bit_cast<T> (quiet | 2), element = std::bit_cast<T> (quiet | 1);
    for (unsigned int count : {1u, 8u, 37u})
    {
        SCOPED_TRACE (testing::Message() << impl.name << " count " << count);
        std::vector<T> x (count, element), y (count);
        simd->vsAdd (x.data(), scalar, y.data(), count);
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_EQ (std::bit_cast<Bits> (y[i]), quiet | 2) << i;
        simd->vsMul (x.data(), scalar, y.data(), count);
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_EQ (std::bit_cast<Bits> (y[i]), quiet | 2) << i;
    }
}

TEST (FusedKernels, ScalarNaNWinsInScalarSumsAndProducts)
{
    for (const auto& impl : runnableImplementations (true))
    {
        checkScalarNaNFirst<float, std::uint32_t> (impl);
        checkScalarNaNFirst<double, std::uint64_t> (impl);
    }
}

// ---- Mended faults, on every class

// Twice the distance to the nearest integer: odd integers between 2^23 and 2^24 (2^52 and 2^53)
// give 0 in the body and the tail, and the largest value below one half gives just under 1.
template <typename T> void checkTriangleMend (const Implementation& impl)
{
    const T bigOdd = sizeof (T) == sizeof (float) ? T (8388609.0) : T (4503599627370497.0);
    const T belowHalf = T (0.5) - epsilon<T>() / 4;
    for (unsigned int count : {3u, 9u, 16u, 33u})
    {
        SCOPED_TRACE (testing::Message() << impl.name << " count " << count);
        std::vector<T> x (count), y (count);
        for (unsigned int i = 0; i < count; ++i)
            x[i] = i % 3 == 0 ? bigOdd : i % 3 == 1 ? -bigOdd : belowHalf;
        makeImplementation (impl)->vTriNorm (x.data(), y.data(), count);
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_EQ (y[i], i % 3 == 2 ? 1 - epsilon<T>() / 2 : T (0)) << i;
    }
}

TEST (FusedKernels, TriangleStaysInTheUnitRange)
{
    for (const auto& impl : runnableImplementations())
    {
        checkTriangleMend<float> (impl);
        checkTriangleMend<double> (impl);
    }
}

// +infinity is non-negative: its negative part is +0 in the body and the tail alike, never NaN.
TEST (FusedKernels, SignSplitOfInfinity)
{
    for (const auto& impl : runnableImplementations())
        for (bool negate : {true, false})
        {
            SCOPED_TRACE (impl.name);
            std::vector<float> x (40, Limits<float>::infinity()), p (40), q (40);
            makeImplementation (impl)->vSignSplit (x.data(), p.data(), q.data(), 40, negate);
            expectEveryElement (p.data(), 40, Limits<float>::infinity());
            expectEveryElement (q.data(), 40, 0.0f);
        }
}

// NaN sorts after every number in both directions; the order is a valid permutation and the same on
// every class.
template <typename T> void checkSortWithNaN()
{
    std::vector<std::vector<int>> firstOrders;
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        std::vector<std::vector<int>> orders;
        for (unsigned int count : {0u, 1u, 2u, 17u, 100u, 2000u})
            for (bool ascending : {true, false})
            {
                SCOPED_TRACE (testing::Message() << impl.name << " count " << count << " ascending " << ascending);
                auto values = mixedValues<T> (count, count + 1);
                for (unsigned int i = 0; i < count; i += 3)
                    values[i] = Limits<T>::quiet_NaN();
                const auto before = values;
                std::vector<int> index (count, -1);
                simd->vSortIndex (values.data(), index.data(), count, ascending);
                auto seen = index;
                std::sort (seen.begin(), seen.end());
                for (unsigned int i = 0; i < count; ++i)
                    ASSERT_EQ (seen[i], static_cast<int> (i));
                bool inNaN = false;
                for (unsigned int i = 0; i < count; ++i)
                {
                    const T v = values[static_cast<unsigned int> (index[i])];
                    if (std::isnan (v))
                        inNaN = true;
                    else
                        ASSERT_FALSE (inNaN) << "a number after NaN at " << i;
                    if (i > 0 && !std::isnan (v))
                    {
                        const T previous = values[static_cast<unsigned int> (index[i - 1])];
                        ASSERT_TRUE (ascending ? !(v < previous) : !(v > previous)) << i;
                    }
                }
                for (unsigned int i = 0; i < count; ++i)
                    ASSERT_TRUE (sameBits (values[i], before[i]));
                orders.push_back (index);
            }
        if (firstOrders.empty())
            firstOrders = orders;
        else
            EXPECT_EQ (orders, firstOrders) << impl.name;
    }
}

TEST (FusedKernels, SortIndexPutsNaNLast)
{
    checkSortWithNaN<float>();
    checkSortWithNaN<double>();
}

// No table entries, or fewer than two for the extrapolating form: nothing is read or written.
TEST (FusedKernels, EmptyTablesWriteNothing)
{
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        for (unsigned int count : {1u, 40u})
        {
            GuardedArray<double> x (count), y (count), table (1);
            std::fill (x.data(), x.data() + count, 0.5);
            std::fill (y.data(), y.data() + count, 7.0);
            table[0] = 3.0;
            simd->vTabi (x.data(), 1.0, 0.0, table.data(), 0, y.data(), count);
            expectEveryElement (y.data(), count, 7.0);
            simd->vTabiExtrp (x.data(), 1.0, 0.0, table.data(), 1, y.data(), count);
            expectEveryElement (y.data(), count, 7.0);
            simd->vTabi (x.data(), 1.0, 0.0, table.data(), 1, y.data(), count);
            expectEveryElement (y.data(), count, 3.0);
            EXPECT_TRUE (y.canariesIntact() && table.canariesIntact());

            // No coefficients: the empty polynomial is +0; more than 64 use the same steps.
            GuardedArray<float> xf (count), yf (count);
            std::fill (xf.data(), xf.data() + count, 2.0f);
            simd->vPoly (xf.data(), nullptr, 0, yf.data(), count);
            expectEveryElement (yf.data(), count, 0.0f);
            std::vector<float> coefficients (70, 0.0f);
            coefficients[68] = 1.0f;
            coefficients[69] = 5.0f;
            simd->vPoly (xf.data(), coefficients.data(), 70, yf.data(), count);
            expectEveryElement (yf.data(), count, 7.0f);
            EXPECT_TRUE (yf.canariesIntact());
        }
    }
}

/** Sets DAZ and FTZ for its lifetime, as the product runs its kernels. */
class DenormalsFlushed
{
public:
    DenormalsFlushed() : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
    ~DenormalsFlushed() { _mm_setcsr (saved); }

private:
    unsigned int saved;
};

// Under DAZ and FTZ a denormal threshold keeps its bits in the body and the tail of every class:
// denormals compare as zeros, so at equal magnitudes the threshold is chosen, bit for bit.
template <typename T, typename Bits> void checkSignedThresholdFlushed()
{
    const T tiny = 3 * Limits<T>::denorm_min();
    struct Case
    {
        T x, t;
        Bits expected;
    };
    const Bits sign = Bits (1) << (8 * sizeof (T) - 1);
    const Case cases[] = {
        {-tiny, tiny, sign | std::bit_cast<Bits> (tiny)},
        {5 * Limits<T>::denorm_min(), tiny, std::bit_cast<Bits> (tiny)},
        {-7 * Limits<T>::denorm_min(), T (0), sign},
        {T (-2), tiny, std::bit_cast<Bits> (T (-2))},
    };
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
            for (unsigned int count = 1; count <= 40; ++count)
            {
                SCOPED_TRACE (testing::Message() << impl.name << " x " << c.x << " t " << c.t << " count " << count);
                std::vector<T> x (count, c.x), y (count);
                {
                    DenormalsFlushed flushed;
                    simd->vSignedThreshold (x.data(), c.t, y.data(), count);
                }
                for (unsigned int i = 0; i < count; ++i)
                    ASSERT_EQ (std::bit_cast<Bits> (y[i]), c.expected) << i;
            }
    }
}

TEST (FusedKernels, SignedThresholdUnderFlushedDenormals)
{
    checkSignedThresholdFlushed<float, std::uint32_t>();
    checkSignedThresholdFlushed<double, std::uint64_t>();
}

// The fused classes' signed threshold for a NaN threshold or one with its sign bit set: the body
// flips the chosen value's sign by x's sign, the tail sets it (9 floats: 8 in the body, 1 in the tail).
TEST (FusedKernels, SignedThresholdBodyAndTailForSignedOrNaNThresholds)
{
    const float nan = Limits<float>::quiet_NaN();
    const auto bits = [] (float v) { return std::bit_cast<std::uint32_t> (v); };
    struct Case
    {
        float x, t;
        std::uint32_t body, tail;
    };
    const Case cases[] = {
        {2.0f, nan, bits (nan), bits (2.0f)},       {-2.0f, nan, bits (nan) ^ 0x80000000u, bits (-2.0f)},
        {0.0f, -0.0f, bits (-0.0f), bits (0.0f)},   {-0.0f, -0.0f, bits (0.0f), bits (-0.0f)},
        {-nan, -1.0f, bits (1.0f), bits (-1.0f)},   {nan, -1.0f, bits (-1.0f), bits (1.0f)},
        {-3.0f, -1.0f, bits (-3.0f), bits (-3.0f)}, {-0.25f, 0.5f, bits (-0.5f), bits (-0.5f)},
    };
    for (const auto& impl : runnableImplementations (true))
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << " x " << c.x << " t " << c.t);
            std::vector<float> x (9, c.x), y (9);
            makeImplementation (impl)->vSignedThreshold (x.data(), c.t, y.data(), 9);
            for (unsigned int i = 0; i < 9; ++i)
                EXPECT_EQ (bits (y[i]), i < 8 ? c.body : c.tail) << i;
        }
}
// The class named by CORVANE_FORCE_SIMD (by default the last one this processor runs), made without
// asking the processor, computes a few kernels. The test command also runs this under an emulated
// processor below the named class's level, where its first instruction beyond that level must stop
// the run: the proof that each class keeps to its instruction set.
TEST (FusedKernels, ForcedClassRunsItsKernels)
{
    const char* named = std::getenv ("CORVANE_FORCE_SIMD");
    const std::string name = named != nullptr ? named : runnableImplementations().back().name;
    struct Choice
    {
        const char* name;
        int level;
        bool fma;
    };
    const Choice choices[] = {
        {"SSE41", 5, false}, {"AVX", 7, false}, {"AVXFMA", 7, true}, {"AVX2FMA", 8, true}, {"AVX512F", 9, true}};
    const auto* choice =
        std::find_if (std::begin (choices), std::end (choices), [&name] (const Choice& c) { return name == c.name; });
    ASSERT_NE (choice, std::end (choices)) << name;
    const std::unique_ptr<QNTSIMD> simd (GetSIMDFor (choice->level, choice->fma));

    std::vector<float> a (37, 1.5f), b (37, 2.0f), c (37, 0.25f), out (37);
    simd->vsMul (a.data(), 3.0f, out.data(), 37);
    expectEveryElement (out.data(), 37, 4.5f);
    simd->vMulAdd (a.data(), b.data(), c.data(), out.data(), 37);
    expectEveryElement (out.data(), 37, 3.25f);
    std::vector<double> x (37, 0.5), y (37);
    simd->vPoly (x.data(), std::vector<double>{2.0, 3.0, 5.0}.data(), 3, y.data(), 37);
    expectEveryElement (y.data(), 37, 7.0);
    // The index fill is integer vector work (256-bit under AVX2).
    std::vector<float> descending (37);
    std::vector<int> index (37);
    for (unsigned int i = 0; i < 37; ++i)
        descending[i] = static_cast<float> (37 - i);
    simd->vSortIndex (descending.data(), index.data(), 37, true);
    for (unsigned int i = 0; i < 37; ++i)
        EXPECT_EQ (index[i], static_cast<int> (36 - i));
}
} // namespace
