/*
 * Checks the multiply-add kernels and their front ends for float and double.
 * checkMultiplyAddKernels hands each kernel to checkElementwise with a reference that rounds once
 * per step, plus an std::fma reference for the forms where fusion changes the result.
 * checkSingleValues feeds constant inputs chosen so that rounding a product, or keeping it exact,
 * gives a different exact answer, and lets expectedOn choose between the two answers for each
 * implementation. The front-end tests select each implementation with vQNT_vSSETestInit and then
 * check that the forwarding functions pass their arguments in order. They also check that
 * vOneMinus and vMulOneMinus keep signed zeros, NaN and infinities, including when the output is
 * one of the inputs.
 */
#include "vector/ElementwiseTestSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/frontend/elementwise/vQNT_MultiplyAdd.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>

using namespace corvane_test;

namespace
{
// Each formula is written one rounded step per statement, so the reference never fuses; the fused
// implementations' formula writes each fused step as std::fma.
template <typename T> void checkMultiplyAddKernels()
{
    using Three = std::array<const T*, 3>;
    using Four = std::array<const T*, 4>;
    // vAddMul, vSubMul and vMulMul are given no std::fma formula; the other forms give one as
    // their last entry.
    const std::vector<ElementwiseKernel<T, 3>> ternary{
        {"vAddMul", 1, true,
         [] (const QNTSIMD& q, const Three& in, T* out, unsigned int n) { q.vAddMul (in[0], in[1], in[2], out, n); },
         [] (const std::array<T, 3>& x)
         {
             const T sum = x[0] + x[1];
             return sum * x[2];
         }},
        {"vSubMul", 2, true,
         [] (const QNTSIMD& q, const Three& in, T* out, unsigned int n) { q.vSubMul (in[0], in[1], in[2], out, n); },
         [] (const std::array<T, 3>& x)
         {
             const T difference = x[0] - x[1];
             return difference * x[2];
         }},
        {"vMulAdd", 1, true,
         [] (const QNTSIMD& q, const Three& in, T* out, unsigned int n) { q.vMulAdd (in[0], in[1], in[2], out, n); },
         [] (const std::array<T, 3>& x)
         {
             const T product = x[0] * x[1];
             return product + x[2];
         },
         [] (const std::array<T, 3>& x) { return std::fma (x[0], x[1], x[2]); }},
        {"vMulSub", 1, true,
         [] (const QNTSIMD& q, const Three& in, T* out, unsigned int n) { q.vMulSub (in[0], in[1], in[2], out, n); },
         [] (const std::array<T, 3>& x)
         {
             const T product = x[0] * x[1];
             return product - x[2];
         },
         [] (const std::array<T, 3>& x) { return std::fma (x[0], x[1], -x[2]); }},
        {"vMulMul", 2, true,
         [] (const QNTSIMD& q, const Three& in, T* out, unsigned int n) { q.vMulMul (in[0], in[1], in[2], out, n); },
         [] (const std::array<T, 3>& x)
         {
             const T product = x[0] * x[1];
             return product * x[2];
         }},
    };
    const std::vector<ElementwiseKernel<T, 4>> quaternary{
        {"vMulMulAdd", 1, true,
         [] (const QNTSIMD& q, const Four& in, T* out, unsigned int n)
         { q.vMulMulAdd (in[0], in[1], in[2], in[3], out, n); },
         [] (const std::array<T, 4>& x)
         {
             const T p = x[0] * x[1];
             const T r = x[2] * x[3];
             return p + r;
         },
         [] (const std::array<T, 4>& x)
         {
             // In the fused form only a b stays exact inside the fma; c d is rounded on its own
             // first.
             const T r = x[2] * x[3];
             return std::fma (x[0], x[1], r);
         }},
        {"vMulMulSub", 1, true,
         [] (const QNTSIMD& q, const Four& in, T* out, unsigned int n)
         { q.vMulMulSub (in[0], in[1], in[2], in[3], out, n); },
         [] (const std::array<T, 4>& x)
         {
             const T p = x[0] * x[1];
             const T r = x[2] * x[3];
             return p - r;
         },
         [] (const std::array<T, 4>& x)
         {
             // The difference fuses a b with the negated, already rounded c d.
             const T r = x[2] * x[3];
             return std::fma (x[0], x[1], -r);
         }},
    };
    for (const auto& k : ternary)
        checkElementwise (k);
    for (const auto& k : quaternary)
        checkElementwise (k);
}

TEST (MultiplyAddKernels, FloatMatchesRoundedFormulaOnEveryPath) { checkMultiplyAddKernels<float>(); }
TEST (MultiplyAddKernels, DoubleMatchesRoundedFormulaOnEveryPath) { checkMultiplyAddKernels<double>(); }

// Values where a fused multiply-add or a reordered product would show: the unfused implementations
// round a * b first, the fused ones keep it exact inside the sum.
template <typename T> void checkSingleValues()
{
    using Limits = std::numeric_limits<T>;
    const T eps = Limits::epsilon();
    const T inf = Limits::infinity();
    const T nan = Limits::quiet_NaN();
    const T big = Limits::max();
    // h = 2^-12 (float) or 2^-27 (double): (1 + h)^2 = 1 + 2h + h^2 rounds to 1 + 2h, a tie to even.
    const T h = sizeof (T) == sizeof (float) ? T (1.0 / 4096.0) : T (1.0 / 134217728.0);
    enum class Op
    {
        mulAdd,
        mulSub,
        mulMulAdd,
        mulMulSub,
        mulMul
    };
    struct Case
    {
        const char* what;
        Op op;
        T a, b, c, d;
        T expected, fusedExpected; // exact
    };
    // With e = epsilon, (1+e)(1-e) = 1 - e^2, and the e^2 is lost when rounding to T, so the
    // rounded path gives 0 and the fused path gives -e^2. The product of max and 2 overflows to
    // inf, and inf - inf is NaN, while a fused sum keeps 2 max exact and gives -inf. Multiplying
    // max by 2 first gives inf, and halving it stays inf.
    const Case cases[] = {
        {"(1+e)(1-e) - 1 rounds the product first", Op::mulAdd, 1 + eps, 1 - eps, -1, 0, 0, -eps * eps},
        {"the same as a difference", Op::mulSub, 1 + eps, 1 - eps, 1, 0, 0, -eps * eps},
        {"both products rounded before the sum", Op::mulMulAdd, 1 + eps, 1 - eps, -1, 1, 0, -eps * eps},
        {"both products rounded before the difference", Op::mulMulSub, 1 + eps, 1 - eps, 1, 1, 0, -eps * eps},
        {"an overflowing product plus -inf", Op::mulAdd, big, 2, -inf, 0, nan, -inf},
        {"a * b first, then times c", Op::mulMul, big, 2, T (0.5), 0, inf, inf},
        {"3 * 4 - 5", Op::mulSub, 3, 4, 5, 0, 7, 7},
        {"3 * 4 - 5 * 2", Op::mulMulSub, 3, 4, 5, 2, 2, 2},
        {"(1+h)^2 - (1+2h)", Op::mulAdd, 1 + h, 1 + h, -(1 + 2 * h), 0, 0, h * h},
        {"(1+h)^2 - (1+2h) as a difference", Op::mulSub, 1 + h, 1 + h, 1 + 2 * h, 0, 0, h * h},
        {"c d rounded, a b exact", Op::mulMulAdd, 1 + h, 1 + h, -(1 + h), 1 + h, 0, h * h},
        {"c d rounded, a b exact, as a difference", Op::mulMulSub, 1 + h, 1 + h, 1 + h, 1 + h, 0, h * h},
        {"the sum rounded before the product", Op::mulMul, 1 + h, 1 + h, 1, 0, 1 + 2 * h, 1 + 2 * h},
    };
    // 37 is odd, so every block width of 2 or more leaves a tail after the main loop.
    constexpr unsigned int count = 37;
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << ": " << c.what);
            GuardedArray<T> a (count), b (count), cc (count), d (count), out (count);
            std::fill (a.data(), a.data() + count, c.a);
            std::fill (b.data(), b.data() + count, c.b);
            std::fill (cc.data(), cc.data() + count, c.c);
            std::fill (d.data(), d.data() + count, c.d);
            switch (c.op)
            {
                case Op::mulAdd:
                    simd->vMulAdd (a.data(), b.data(), cc.data(), out.data(), count);
                    break;
                case Op::mulSub:
                    simd->vMulSub (a.data(), b.data(), cc.data(), out.data(), count);
                    break;
                case Op::mulMulAdd:
                    simd->vMulMulAdd (a.data(), b.data(), cc.data(), d.data(), out.data(), count);
                    break;
                case Op::mulMulSub:
                    simd->vMulMulSub (a.data(), b.data(), cc.data(), d.data(), out.data(), count);
                    break;
                case Op::mulMul:
                    simd->vMulMul (a.data(), b.data(), cc.data(), out.data(), count);
                    break;
            }
            // expectedOn receives both exact answers together with impl, and every one of the 37
            // elements must match the answer it selects.
            expectEveryElement (out.data(), count, expectedOn (impl, c.expected, c.fusedExpected));
        }
    }
}

TEST (MultiplyAddKernels, FloatSingleValues) { checkSingleValues<float>(); }
TEST (MultiplyAddKernels, DoubleSingleValues) { checkSingleValues<double>(); }

class MultiplyAddFrontEnd : public FrontEndTest
{
};

// Every forwarding front end must reach the kernel of its own name with the arguments in order.
template <typename T> void checkForwarding()
{
    struct Case
    {
        const char* name;
        std::function<void (const T*, const T*, const T*, const T*, T*, unsigned int)> call;
        std::function<T (T, T, T, T)> expected; // exact for the small integers used
    };
    const Case cases[] = {
        {"vAddMul",
         [] (const T* a, const T* b, const T* c, const T*, T* o, unsigned int n) { vQNT_vAddMul (a, b, c, o, n); },
         [] (T a, T b, T c, T) { return (a + b) * c; }},
        {"vSubMul",
         [] (const T* a, const T* b, const T* c, const T*, T* o, unsigned int n) { vQNT_vSubMul (a, b, c, o, n); },
         [] (T a, T b, T c, T) { return (a - b) * c; }},
        {"vMulAdd",
         [] (const T* a, const T* b, const T* c, const T*, T* o, unsigned int n) { vQNT_vMulAdd (a, b, c, o, n); },
         [] (T a, T b, T c, T) { return a * b + c; }},
        {"vMulSub",
         [] (const T* a, const T* b, const T* c, const T*, T* o, unsigned int n) { vQNT_vMulSub (a, b, c, o, n); },
         [] (T a, T b, T c, T) { return a * b - c; }},
        {"vMulMul",
         [] (const T* a, const T* b, const T* c, const T*, T* o, unsigned int n) { vQNT_vMulMul (a, b, c, o, n); },
         [] (T a, T b, T c, T) { return a * b * c; }},
        {"vMulMulAdd",
         [] (const T* a, const T* b, const T* c, const T* d, T* o, unsigned int n)
         { vQNT_vMulMulAdd (a, b, c, d, o, n); },
         [] (T a, T b, T c, T d) { return a * b + c * d; }},
        {"vMulMulSub",
         [] (const T* a, const T* b, const T* c, const T* d, T* o, unsigned int n)
         { vQNT_vMulMulSub (a, b, c, d, o, n); },
         [] (T a, T b, T c, T d) { return a * b - c * d; }},
    };
    // a runs from 1 to 13, b from 7 down to -5, c from -5 up to 19, and d cycles through 3 to 6.
    // Every result is a small integer, exact in float, so a swapped or dropped argument changes
    // it.
    constexpr unsigned int count = 13;
    std::vector<T> a (count), b (count), c (count), d (count);
    for (unsigned int i = 0; i < count; ++i)
    {
        a[i] = T (i) + 1;
        b[i] = T (7) - T (i);
        c[i] = T (2 * i) - 5;
        d[i] = T (3) + T (i % 4);
    }
    for (const auto& impl : runnableImplementations())
    {
        // The test stops for this type if vQNT_vSSETestInit reports that it could not select the
        // implementation's level and fma setting.
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        for (const auto& k : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << ": " << k.name);
            // An offset of 1 places the output off the array's start.
            GuardedArray<T> out (count, 1);
            k.call (a.data(), b.data(), c.data(), d.data(), out.data(), count);
            for (unsigned int i = 0; i < count; ++i)
                EXPECT_EQ (out[i], k.expected (a[i], b[i], c[i], d[i])) << i;
            EXPECT_TRUE (out.canariesIntact());
        }
    }
}

TEST_F (MultiplyAddFrontEnd, FloatFormsForward) { checkForwarding<float>(); }
TEST_F (MultiplyAddFrontEnd, DoubleFormsForward) { checkForwarding<double>(); }

template <typename T> void checkComposites()
{
    using Limits = std::numeric_limits<T>;
    const T inf = Limits::infinity();
    const T nan = Limits::quiet_NaN();
    struct Case
    {
        const char* what;
        bool oneMinus; // vOneMinus (a) instead of vMulOneMinus (a, b)
        T a, b;
        T expected; // exact
    };
    // The expected values fit a product a b that is formed and rounded before the difference.
    // (1+e)(1-e) rounds to 1, leaving (1+e) - 1 = e, whereas a times (1 - b) would give e + e^2,
    // which T can hold and so would differ. Infinite a gives NaN for both b = 0 and b = 2, where a
    // times (1 - b) would give inf and -inf.
    const Case cases[] = {
        {"a (1 - b)", false, 8, T (0.25), 6},
        {"b = 1 gives -0", false, 5, 1, -T (0)},
        {"b = 1 gives -0 for a negative a too", false, -3, 1, -T (0)},
        {"infinite a with b = 0 is NaN", false, inf, 0, nan},
        {"infinite a with b = 2 is NaN", false, inf, 2, nan},
        {"a b rounded before the difference", false, 1 + Limits::epsilon(), 1 - Limits::epsilon(), Limits::epsilon()},
        {"1 - 1 is +0", true, 1, 0, T (0)},
        {"1 - 0.25", true, T (0.25), 0, T (0.75)},
        {"1 - NaN", true, nan, 0, nan},
        {"1 - -inf", true, -inf, 0, inf},
    };
    for (const auto& impl : runnableImplementations())
    {
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        for (const auto& c : cases)
            for (const int where : {0, 1, 2}) // separate output, output is a, output is b
            {
                SCOPED_TRACE (testing::Message() << impl.name << ": " << c.what << ", output " << where);
                constexpr unsigned int count = 5;
                GuardedArray<T> a (count), b (count), out (count);
                std::fill (a.data(), a.data() + count, c.a);
                std::fill (b.data(), b.data() + count, c.b);
                // Where 1 or 2 is chosen, the output overwrites an input, and every element must
                // still take its value from before the write.
                T* o = where == 0 ? out.data() : where == 1 ? a.data() : b.data();
                if (c.oneMinus)
                    vQNT_vOneMinus (a.data(), o, count);
                else
                    vQNT_vMulOneMinus (a.data(), b.data(), o, count);
                for (unsigned int i = 0; i < count; ++i)
                {
                    if (std::isnan (c.expected))
                        EXPECT_TRUE (std::isnan (o[i])) << i;
                    else
                        EXPECT_TRUE (sameBits (o[i], c.expected)) << i << ": " << o[i];
                }
                EXPECT_TRUE (a.canariesIntact() && b.canariesIntact() && out.canariesIntact());
            }
    }
}

TEST_F (MultiplyAddFrontEnd, FloatComposites) { checkComposites<float>(); }
TEST_F (MultiplyAddFrontEnd, DoubleComposites) { checkComposites<double>(); }
} // namespace
