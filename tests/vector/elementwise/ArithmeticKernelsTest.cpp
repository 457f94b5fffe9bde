/*
 * Tests the element-wise arithmetic kernels of every runnable implementation and the vQNT_
 * front-end forms. checkArithmeticKernels builds tables pairing each kernel call with the scalar
 * formula it should match and hands each entry to checkElementwise; checkSingleValues and
 * checkDenormalsUnderDAZ pin exact results for signed zeros, infinities, NaN and denormals; the
 * int-by-factor vMul is checked for truncation and out-of-range products. The front-end tests set
 * up each implementation with vQNT_vSSETestInit, then check operand order, in-place use, agreement
 * with the held vQNT_simd object and the strided and int forms.
 */
#include "vector/ElementwiseTestSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/frontend/elementwise/vQNT_Arithmetic.h"
#include "vector/vQNT_dazftzSentry.h"

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

using namespace corvane_test;

namespace
{
template <typename T> void checkArithmeticKernels()
{
    using Two = std::array<const T*, 2>;
    using One = std::array<const T*, 1>;
    // Each entry gives a name, two settings passed through to checkElementwise, the call under
    // test and the scalar formula in T that its output is compared with.
    const std::vector<ElementwiseKernel<T, 2>> binary{
        {"vAdd", 1, true,
         [] (const QNTSIMD& s, const Two& in, T* out, unsigned int n) { s.vAdd (in[0], in[1], out, n); },
         [] (const std::array<T, 2>& x) { return x[0] + x[1]; }},
        {"vAdd in place", 1, false,
         [] (const QNTSIMD& s, const Two& in, T* out, unsigned int n)
         {
             // In-place forms copy the second input into out and let the two-array call update it,
             // so out becomes in[0] op in[1], as in the three-array form.
             std::copy (in[1], in[1] + n, out);
             s.vAdd (in[0], out, n);
         },
         [] (const std::array<T, 2>& x) { return x[0] + x[1]; }},
        {"vSub", 1, true,
         [] (const QNTSIMD& s, const Two& in, T* out, unsigned int n) { s.vSub (in[0], in[1], out, n); },
         [] (const std::array<T, 2>& x) { return x[0] - x[1]; }},
        {"vMul", 1, true,
         [] (const QNTSIMD& s, const Two& in, T* out, unsigned int n) { s.vMul (in[0], in[1], out, n); },
         [] (const std::array<T, 2>& x) { return x[0] * x[1]; }},
        {"vMul in place", 1, false,
         [] (const QNTSIMD& s, const Two& in, T* out, unsigned int n)
         {
             std::copy (in[1], in[1] + n, out);
             s.vMul (in[0], out, n);
         },
         [] (const std::array<T, 2>& x) { return x[0] * x[1]; }},
        {"vDiv", 1, true,
         [] (const QNTSIMD& s, const Two& in, T* out, unsigned int n) { s.vDiv (in[0], in[1], out, n); },
         [] (const std::array<T, 2>& x) { return x[0] / x[1]; }},
    };
    const std::vector<ElementwiseKernel<T, 1>> unary{
        {"vNeg", 1, true, [] (const QNTSIMD& s, const One& in, T* out, unsigned int n) { s.vNeg (in[0], out, n); },
         [] (const std::array<T, 1>& x) { return -x[0]; }},
        {"vAbs", 1, true, [] (const QNTSIMD& s, const One& in, T* out, unsigned int n) { s.vAbs (in[0], out, n); },
         [] (const std::array<T, 1>& x) { return std::fabs (x[0]); }},
        {"vRec", 1, true, [] (const QNTSIMD& s, const One& in, T* out, unsigned int n) { s.vRec (in[0], out, n); },
         [] (const std::array<T, 1>& x) { return T (1) / x[0]; }},
        {"vSq", 4, true, [] (const QNTSIMD& s, const One& in, T* out, unsigned int n) { s.vSq (in[0], out, n); },
         [] (const std::array<T, 1>& x) { return x[0] * x[0]; }},
        {"vSq in place", 1, false,
         [] (const QNTSIMD& s, const One& in, T* out, unsigned int n)
         {
             // vSq in place squares out after it is loaded with the single input.
             std::copy (in[0], in[0] + n, out);
             s.vSq (out, n);
         },
         [] (const std::array<T, 1>& x) { return x[0] * x[0]; }},
    };
    for (const auto& k : binary)
        checkElementwise (k);
    for (const auto& k : unary)
        checkElementwise (k);
}

TEST (ArithmeticKernels, FloatMatchesRoundedFormulaOnEveryPath) { checkArithmeticKernels<float>(); }
TEST (ArithmeticKernels, DoubleMatchesRoundedFormulaOnEveryPath) { checkArithmeticKernels<double>(); }

// Single values, repeated over 19 elements so that the vector loop and the tail both see them.
template <typename T> void checkSingleValues()
{
    using Limits = std::numeric_limits<T>;
    const T inf = Limits::infinity();
    const T nan = Limits::quiet_NaN();
    enum class Op
    {
        sub,
        div,
        rec,
        neg,
        abs
    };
    struct Case
    {
        const char* what;
        Op op;
        T a, b;
        T expected; // exact
    };
    // Each case repeats a and b over every element and expects an exact result. The division cases
    // check the operand order (1 / 4 rather than 4 / 1) and that a zero divisor's sign reaches the
    // infinity: 1 / -0 is -inf.
    const Case cases[] = {
        {"5 - 3", Op::sub, 5, 3, 2},         {"1 / 4 keeps the order", Op::div, 1, 4, T (0.25)},
        {"0 / 0", Op::div, 0, 0, nan},       {"1 / 0", Op::div, 1, 0, inf},
        {"-1 / 0", Op::div, -1, 0, -inf},    {"1 / -0", Op::div, 1, -T (0), -inf},
        {"1 / +0", Op::rec, T (0), 0, inf},  {"1 / -0", Op::rec, -T (0), 0, -inf},
        {"1 / 8", Op::rec, 8, 0, T (0.125)}, {"-(+0)", Op::neg, T (0), 0, -T (0)},
        {"-(inf)", Op::neg, inf, 0, -inf},   {"|-0|", Op::abs, -T (0), 0, T (0)},
        {"|-inf|", Op::abs, -inf, 0, inf},   {"|-NaN| clears the sign bit", Op::abs, -nan, 0, nan},
    };
    constexpr unsigned int count = 19;
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << ": " << c.what);
            GuardedArray<T> a (count), b (count), out (count);
            std::fill (a.data(), a.data() + count, c.a);
            std::fill (b.data(), b.data() + count, c.b);
            // b is filled for every case, but only sub and div read it.
            switch (c.op)
            {
                case Op::sub:
                    simd->vSub (a.data(), b.data(), out.data(), count);
                    break;
                case Op::div:
                    simd->vDiv (a.data(), b.data(), out.data(), count);
                    break;
                case Op::rec:
                    simd->vRec (a.data(), out.data(), count);
                    break;
                case Op::neg:
                    simd->vNeg (a.data(), out.data(), count);
                    break;
                case Op::abs:
                    simd->vAbs (a.data(), out.data(), count);
                    break;
            }
            expectEveryElement (out.data(), count, c.expected);
            // For |-NaN| each element's sign bit is also checked to be clear, as the case name
            // requires.
            if (std::isnan (c.expected) && c.op == Op::abs)
            {
                for (unsigned int i = 0; i < count; ++i)
                    EXPECT_FALSE (std::signbit (out[i])) << i;
            }
        }
    }
}

TEST (ArithmeticKernels, FloatSingleValues) { checkSingleValues<float>(); }
TEST (ArithmeticKernels, DoubleSingleValues) { checkSingleValues<double>(); }

// Under DAZ a denormal divisor reads as zero, while negation and absolute value only touch the
// sign bit and keep the denormal.
template <typename T> void checkDenormalsUnderDAZ()
{
    const T tiny = std::numeric_limits<T>::denorm_min();
    constexpr unsigned int count = 19;
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        const auto simd = makeImplementation (impl);
        // The sentry is held for the rest of this pass; the expectations below are those of DAZ.
        vQNT_dazftzSentry sentry;
        GuardedArray<T> a (count), out (count);
        // Even elements hold the smallest positive denormal and odd ones its negation.
        for (unsigned int i = 0; i < count; ++i)
            a[i] = (i % 2 == 0) ? tiny : -tiny;

        // The denormal reads as a zero of its own sign, so 1 / x gives +inf at even elements and
        // -inf at odd ones.
        simd->vRec (a.data(), out.data(), count);
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_TRUE (sameBits (out[i], (i % 2 == 0 ? 1 : -1) * std::numeric_limits<T>::infinity())) << i;

        simd->vNeg (a.data(), out.data(), count);
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_TRUE (sameBits (out[i], i % 2 == 0 ? -tiny : tiny)) << i;

        simd->vAbs (a.data(), out.data(), count);
        for (unsigned int i = 0; i < count; ++i)
            EXPECT_TRUE (sameBits (out[i], tiny)) << i;

        // The front end is checked on one element per sign: out[0] from +tiny, out[1] from -tiny.
        vQNT_vNeg (a.data(), out.data(), count);
        EXPECT_TRUE (sameBits (out[0], -tiny));
        vQNT_vAbs (a.data(), out.data(), count);
        EXPECT_TRUE (sameBits (out[1], tiny));
    }
}

TEST (ArithmeticKernels, FloatDenormalsUnderDAZ) { checkDenormalsUnderDAZ<float>(); }
TEST (ArithmeticKernels, DoubleDenormalsUnderDAZ) { checkDenormalsUnderDAZ<double>(); }

TEST (ArithmeticKernels, IntTimesFactorTruncates)
{
    struct Case
    {
        int a;
        float bf;
        double bd;
        int expectedFromFloat;
        int expectedFromDouble;
    };
    const float nanf = std::numeric_limits<float>::quiet_NaN();
    const double nand = std::numeric_limits<double>::quiet_NaN();
    // 7 * 0.5 = 3.5 and -7 * 0.5 = -3.5 truncate toward zero to 3 and -3, and 3 * -0.999 = -2.997
    // gives -2. 16777217 is 2^24 + 1, which float cannot hold, so the float form gives 16777216
    // while double keeps it. NaN, 6e9 and -4e9 have no int value and are expected as INT_MIN.
    const Case cases[] = {
        {7, 0.5f, 0.5, 3, 3},
        {-7, 0.5f, 0.5, -3, -3},
        {16777217, 1.0f, 1.0, 16777216, 16777217}, // the int rounds on its way to float
        {1, nanf, nand, INT_MIN, INT_MIN},
        {2, 3.0e9f, 3.0e9, INT_MIN, INT_MIN},
        {-2000000000, 2.0f, 2.0, INT_MIN, INT_MIN},
        {3, -0.999f, -0.999, -2, -2},
    };
    constexpr unsigned int count = 9;
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << ": " << c.a << " * " << c.bd);
            // The second arguments place the arrays differently; out's canaries catch writes past
            // count.
            GuardedArray<int> a (count), out (count, 1);
            GuardedArray<float> bf (count, 1);
            GuardedArray<double> bd (count, 3);
            for (unsigned int i = 0; i < count; ++i)
            {
                a[i] = c.a;
                bf[i] = c.bf;
                bd[i] = c.bd;
            }
            simd->vMul (a.data(), bf.data(), out.data(), count);
            for (unsigned int i = 0; i < count; ++i)
                EXPECT_EQ (out[i], c.expectedFromFloat) << i;
            simd->vMul (a.data(), bd.data(), out.data(), count);
            for (unsigned int i = 0; i < count; ++i)
                EXPECT_EQ (out[i], c.expectedFromDouble) << i;
            EXPECT_TRUE (out.canariesIntact());

            // Count 0 must leave out untouched, so out[0] still holds the previous call's result.
            simd->vMul (a.data(), bd.data(), out.data(), 0);
            EXPECT_EQ (out[0], c.expectedFromDouble) << "a count of 0 writes nothing";
        }
    }
}

class ArithmeticFrontEnd : public FrontEndTest
{
};

TEST_F (ArithmeticFrontEnd, ForwardsAndAccelerateCallsKeepTheOperandOrder)
{
    constexpr unsigned int count = 11;
    struct Case
    {
        const char* name;
        std::function<void (const double*, const double*, double*, unsigned int)> call;
        std::function<double (double, double)> expected; // exact for these inputs
    };
    const Case cases[] = {
        {"vAdd", [] (const double* a, const double* b, double* o, unsigned int n) { vQNT_vAdd (a, b, o, n); },
         [] (double a, double b) { return a + b; }},
        {"vAdd in place",
         [] (const double* a, const double* b, double* o, unsigned int n)
         {
             std::copy (b, b + n, o);
             vQNT_vAdd (a, o, n);
         },
         [] (double a, double b) { return a + b; }},
        {"vSub", [] (const double* a, const double* b, double* o, unsigned int n) { vQNT_vSub (a, b, o, n); },
         [] (double a, double b) { return a - b; }},
        {"vMul", [] (const double* a, const double* b, double* o, unsigned int n) { vQNT_vMul (a, b, o, n); },
         [] (double a, double b) { return a * b; }},
        {"vMul in place",
         [] (const double* a, const double* b, double* o, unsigned int n)
         {
             std::copy (b, b + n, o);
             vQNT_vMul (a, o, n);
         },
         [] (double a, double b) { return a * b; }},
        {"vDiv divides the first by the second",
         [] (const double* a, const double* b, double* o, unsigned int n) { vQNT_vDiv (a, b, o, n); },
         [] (double a, double b) { return a / b; }},
        {"vNeg", [] (const double* a, const double*, double* o, unsigned int n) { vQNT_vNeg (a, o, n); },
         [] (double a, double) { return -a; }},
        {"vAbs", [] (const double* a, const double*, double* o, unsigned int n) { vQNT_vAbs (a, o, n); },
         [] (double a, double) { return std::fabs (a); }},
        {"vRec", [] (const double* a, const double*, double* o, unsigned int n) { vQNT_vRec (a, o, n); },
         [] (double a, double) { return 1.0 / a; }},
        {"vSq", [] (const double* a, const double*, double* o, unsigned int n) { vQNT_vSq (a, o, n); },
         [] (double a, double) { return a * a; }},
        {"vSq in place",
         [] (const double* a, const double*, double* o, unsigned int n)
         {
             std::copy (a, a + n, o);
             vQNT_vSq (o, n);
         },
         [] (double a, double) { return a * a; }},
    };
    for (const auto& impl : runnableImplementations())
    {
        // Each implementation is set up for the front end in turn; a false return stops the test.
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << ": " << c.name);
            GuardedArray<double> a (count), b (count), out (count, 1);
            for (unsigned int i = 0; i < count; ++i)
            {
                // a alternates 1, -2, 3, -4, ... and b is 0.75, 1, 1.25, ...; element 1 gives -2 /
                // 1 = -2, while swapped operands would give -0.5, so a reversed subtraction or
                // division shows.
                a[i] = (i % 2 == 0 ? 1.0 : -1.0) * (i + 1);
                b[i] = 0.25 * (i + 3);
            }
            c.call (a.data(), b.data(), out.data(), count);
            for (unsigned int i = 0; i < count; ++i)
                EXPECT_EQ (out[i], c.expected (a[i], b[i])) << i;
            EXPECT_TRUE (out.canariesIntact());
        }
    }
}

TEST_F (ArithmeticFrontEnd, FloatFormsMatchTheKernels)
{
    constexpr unsigned int count = 21;
    for (const auto& impl : runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        ASSERT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma));
        const auto a = sampleValues<float> (count, 1);
        const auto b = sampleValues<float> (count, 2);
        std::vector<float> viaFrontEnd (count), direct (count);

        vQNT_vDiv (a.data(), b.data(), viaFrontEnd.data(), count);
        vQNT_simd->vDiv (a.data(), b.data(), direct.data(), count);
        EXPECT_TRUE (matches (viaFrontEnd.data(), direct)) << "vDiv";

        // In place, as its callers use it: a divided by b into a.
        std::vector<float> inPlace = a;
        // The output aliases the first input, so each element must be read before its quotient is
        // written.
        vQNT_vDiv (inPlace.data(), b.data(), inPlace.data(), count);
        EXPECT_TRUE (matches (inPlace.data(), direct)) << "vDiv in place";

        vQNT_vAbs (a.data(), viaFrontEnd.data(), count);
        vQNT_simd->vAbs (a.data(), direct.data(), count);
        EXPECT_TRUE (matches (viaFrontEnd.data(), direct)) << "vAbs";

        inPlace = a;
        // Negation with the output over its input must match the kernel run on separate arrays.
        vQNT_vNeg (inPlace.data(), inPlace.data(), count);
        vQNT_simd->vNeg (a.data(), direct.data(), count);
        EXPECT_TRUE (matches (inPlace.data(), direct)) << "vNeg in place";
    }
}

TEST (ArithmeticFrontEndAccelerate, IntAndStridedSums)
{
    // INT_MAX - 5 plus 5 reaches INT_MAX exactly, so the largest sum stays in range; outi has one
    // spare element preset to 7.
    const int ai[] = {1, -2, INT_MAX - 5, 40};
    const int bi[] = {10, 20, 5, -40};
    int outi[5] = {7, 7, 7, 7, 7};
    vQNT_vAdd (ai, bi, outi, 4);
    EXPECT_EQ (outi[0], 11);
    EXPECT_EQ (outi[1], 18);
    EXPECT_EQ (outi[2], INT_MAX);
    EXPECT_EQ (outi[3], 0);
    EXPECT_EQ (outi[4], 7) << "wrote past the count";

    struct Case
    {
        int sa, sb, sout;
        unsigned int n;
        std::vector<double> expected; // exact; the output starts as all -1
    };
    // a = 0, 1, 2, ...; b = 100, 200, 300, ...
    const Case cases[] = {
        {1, 1, 1, 3, {100, 201, 302, -1, -1, -1}}, {2, 1, 1, 3, {100, 202, 304, -1, -1, -1}},
        {1, 2, 2, 3, {100, -1, 301, -1, 502, -1}}, {1, 1, 3, 2, {100, -1, -1, 201, -1, -1}},
        {1, 1, 1, 0, {-1, -1, -1, -1, -1, -1}},
    };
    // With strides 1, 2, 2 and 3 elements, a gives 0, 1, 2 and b gives b[0], b[2], b[4] = 100,
    // 300, 500; the sums 100, 301, 502 go to out[0], out[2], out[4], leaving odd slots at -1.
    // Output stride 3 with 2 elements writes out[0] and out[3].
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "strides " << c.sa << ", " << c.sb << ", " << c.sout << ", n " << c.n);
        std::vector<double> a (8), b (8), out (6, -1.0);
        std::vector<float> af (8), bf (8), outf (6, -1.0f);
        for (unsigned int i = 0; i < 8; ++i)
        {
            a[i] = i;
            b[i] = 100.0 * (i + 1);
            af[i] = static_cast<float> (a[i]);
            bf[i] = static_cast<float> (b[i]);
        }
        vQNT_vAdd (a.data(), c.sa, b.data(), c.sb, out.data(), c.sout, c.n);
        // The float form runs the same case; all values are small integers and exact in float.
        vQNT_vAdd (af.data(), c.sa, bf.data(), c.sb, outf.data(), c.sout, c.n);
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ (out[i], c.expected[i]) << i;
            EXPECT_EQ (outf[i], static_cast<float> (c.expected[i])) << i;
        }
    }

    // A negative stride walks back from the pointer it is given.
    const double a[] = {0, 1, 2, 3, 4};
    const double b[] = {100, 200, 300};
    double out[4] = {-1, -1, -1, -1};
    // Stride -2 from a + 4 reads 4, 2 and 0; adding 100, 200 and 300 gives 104, 202 and 300, and
    // out[3] stays -1.
    vQNT_vAdd (a + 4, -2, b, 1, out, 1, 3);
    EXPECT_EQ (out[0], 104);
    EXPECT_EQ (out[1], 202);
    EXPECT_EQ (out[2], 300);
    EXPECT_EQ (out[3], -1);
}
} // namespace
