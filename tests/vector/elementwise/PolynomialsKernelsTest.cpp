/*
 * Checks the polynomial and quadratic-interpolation kernels of every runnable implementation bit
 * for bit against scalar models, then the vQNT_ front ends on small hand-worked tables. powerSum
 * and quadModel restate the rounding order each kernel is expected to use, unfused or with
 * std::fma. The sweeps compare every element against those models across counts, alignment offsets
 * and in-place use, with guarded arrays catching stray writes. The point tests pick values exact
 * in both float and double, so one expected number serves both types and every implementation.
 */
#include "vector/VectorTestSupport.h"

#include "vector/frontend/elementwise/vQNT_Polynomials.h"

#include <cmath>
#include <limits>

using namespace corvane_test;

namespace
{
/** Sum from the constant term up, the powers of x by repeated multiplication (not Horner); each
    term rounded before its sum, or fused into it (the fused implementations).
*/
template <typename T> T powerSum (T x, const std::vector<T>& b, bool fused)
{
    // Coefficients run from the highest power down, so b[p - 1] is the constant term; {1, 2, 3} at
    // x = 2 gives 3, then 3 + 2 * 2 = 7, then 7 + 4 * 1 = 11.
    const auto p = b.size();
    T acc = b[p - 1];
    T w = x;
    // A signed index lets the loop stop below zero; with a single coefficient it starts at -1 and
    // the constant comes back unchanged.
    for (auto j = static_cast<long> (p) - 2; j >= 0; --j)
    {
        const T c = b[static_cast<std::size_t> (j)];
        // Only the multiply-add into acc is fused; the running power w is always a separately
        // rounded product.
        acc = fused ? std::fma (w, c, acc) : acc + w * c;
        w = x * w;
    }
    return acc;
}

template <typename T> void checkPolynomialSweep (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const unsigned int lanes = lanesOf<T> (impl);
    std::mt19937 rng (21);

    // Coefficient counts go from a linear term up to 70, each paired with counts around the lane
    // width.
    for (unsigned int numCoefficients : {2u, 4u, 5u, 9u, 64u, 70u})
        for (unsigned int count : interestingCounts (lanes, lanes))
            for (unsigned int offset : {0u, 1u})
                for (bool inPlace : {false, true})
                {
                    SCOPED_TRACE (testing::Message() << impl.name << " P " << numCoefficients << " count " << count
                                                     << " offset " << offset << " in place " << inPlace);
                    // The coefficients get their own guarded array at offset 3, independent of the
                    // x and out offset.
                    GuardedArray<T> x (count, offset), out (count, offset), b (numCoefficients, 3);
                    x.fillRandom (rng, -1.5, 1.5);
                    b.fillRandom (rng, -2.0, 2.0);
                    // Inputs are copied before the call because the in-place runs overwrite x with
                    // the results.
                    const std::vector<T> x0 (x.data(), x.data() + count);
                    const std::vector<T> coefficients (b.data(), b.data() + numCoefficients);

                    T* target = inPlace ? x.data() : out.data();
                    simd->vPoly (x.data(), b.data(), numCoefficients, target, count);
                    // Every position, vector or tail, sums in the same order.
                    for (unsigned int i = 0; i < count; ++i)
                        ASSERT_TRUE (sameBits (target[i], powerSum (x0[i], coefficients, impl.fused)))
                            << "element " << i;
                    EXPECT_TRUE (x.canariesIntact() && out.canariesIntact() && b.canariesIntact());
                }
}

TEST (PolynomialsKernels, PolynomialValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        std::vector<double> coefficients;
        double x, expected;
    };
    // Each case follows powerSum: {2, 0, 0, -1} at 0.5 is -1 + 0.125 * 2 = -0.75, and {1, 0} at
    // NaN is 0 + NaN * 1, so NaN.
    const Case cases[] = {
        {{1, 2, 3}, 2.0, 11.0},      {{1, 2, 3}, 0.0, 3.0}, {{1, 2, 3}, -1.0, 2.0},
        {{2, 0, 0, -1}, 0.5, -0.75}, {{7}, nan, 7.0}, // a constant never reads x
        {{1, 0}, nan, nan},          {{}, 3.0, 0.0},  // no coefficients: the empty polynomial
    };
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << impl.name << " P " << c.coefficients.size() << " x " << c.x);
            const auto p = static_cast<unsigned int> (c.coefficients.size());
            // 19 values: whole vectors and a tail on both implementations.
            std::vector<double> x (19, c.x), out (19, -1.0);
            simd->vPoly (x.data(), c.coefficients.data(), p, out.data(), 19);
            // The float run reuses the double cases; every expected value is exact in float as
            // well.
            std::vector<float> xf (19, static_cast<float> (c.x)), outf (19, -1.0f);
            const std::vector<float> bf (c.coefficients.begin(), c.coefficients.end());
            simd->vPoly (xf.data(), bf.data(), p, outf.data(), 19);
            for (unsigned int i = 0; i < 19; ++i)
            {
                // NaN never compares equal, so NaN cases check isnan on both outputs instead.
                if (std::isnan (c.expected))
                {
                    EXPECT_TRUE (std::isnan (out[i]) && std::isnan (outf[i])) << "element " << i;
                }
                else
                {
                    EXPECT_EQ (out[i], c.expected) << "element " << i;
                    EXPECT_EQ (outf[i], static_cast<float> (c.expected)) << "element " << i;
                }
            }
        }
    }
}

TEST (PolynomialsKernels, SameOrderOnEveryPositionCountAndAlignment)
{
    for (const auto& impl : runnableImplementations())
    {
        checkPolynomialSweep<float> (impl);
        checkPolynomialSweep<double> (impl);
    }
}

/** vInterpQuad as stated, with the main-loop or the tail arrangement, unfused or fused. */
template <typename T> T quadModel (const std::vector<T>& table, T b, bool mainLoop, bool fused)
{
    // Both arrangements clamp the centre index to at least 1, so positions below 1 use the
    // parabola through the first three entries; a NaN position fails the comparison, takes index
    // 1, and the NaN reaches the result through f.
    if (fused)
    {
        const T truncated = std::trunc (b);
        const T k = truncated > T (1) ? truncated : T (1);
        const auto j = static_cast<std::size_t> (k);
        const T f = b - k;
        const T q = f * f;
        // With f the offset from the centre and q = f * f, the weights are (q - f) / 2, 1 - q and
        // (f + q) / 2 on entries j - 1, j and j + 1.
        const T w = std::fma (q - f, table[j - 1], (f + q) * table[j + 1]);
        // The main loop forms table[j] - q * table[j] first and fuses half of w onto it; the tail
        // rounds (1 - q) * table[j] and fuses w * 0.5 onto that, so the two can differ in the last
        // bit.
        return mainLoop ? std::fma (T (0.5), w, std::fma (-q, table[j], table[j]))
                        : std::fma (w, T (0.5), (T (1) - q) * table[j]);
    }
    const T truncated = std::trunc (b);
    const T beta = truncated > T (1) ? truncated : T (1);
    const auto k = static_cast<std::size_t> (beta);
    const T alpha = b - beta;
    const T alpha2 = alpha * alpha;
    const T s = ((alpha2 - alpha) * table[k - 1]) + ((alpha + alpha2) * table[k + 1]);
    // The same split unfused: the main loop subtracts table[k] * alpha2 from table[k], the tail
    // multiplies by 1 - alpha2, and each sum rounds in the order written.
    return mainLoop ? (table[k] - table[k] * alpha2) + T (0.5) * s : T (0.5) * s + (T (1) - alpha2) * table[k];
}

template <typename T> void checkInterpQuadSweep (const Implementation& impl)
{
    const auto simd = makeImplementation (impl);
    const unsigned int lanes = unchangedLanesOf<T> (impl);
    const unsigned int step = 4 * lanes;
    std::mt19937 rng (17);
    std::vector<T> table (50);
    for (auto& v : table)
        v = static_cast<T> (std::uniform_real_distribution<double> (-3.0, 3.0) (rng));

    for (unsigned int count : interestingCounts (lanes, step))
        for (unsigned int offset : {0u, 1u})
            for (bool overPositions : {false, true})
            {
                SCOPED_TRACE (testing::Message() << impl.name << " count " << count << " offset " << offset
                                                 << " over positions " << overPositions);
                GuardedArray<T> positions (count, offset), out (count, offset);
                // Positions up to 48.9 truncate to at most 48, so the read of entry k + 1 stays
                // within the 50 entries; negative ones clamp to centre 1.
                positions.fillRandom (rng, -1.0, 48.9);
                const std::vector<T> b0 (positions.data(), positions.data() + count);
                T* target = overPositions ? positions.data() : out.data();
                simd->vInterpQuad (table.data(), positions.data(), target, count);

                // Only whole steps take the main arrangement: with a step of 16 and 37 values,
                // elements 0 to 31 use it and 32 to 36 the tail.
                const unsigned int mainLoop = count - count % step;
                for (unsigned int i = 0; i < count; ++i)
                    ASSERT_TRUE (sameBits (target[i], quadModel (table, b0[i], i < mainLoop, impl.fused)))
                        << "element " << i;
                EXPECT_TRUE (positions.canariesIntact() && out.canariesIntact());
            }
}

TEST (PolynomialsKernels, InterpQuadMainLoopAndTail)
{
    for (const auto& impl : runnableImplementations())
    {
        checkInterpQuadSweep<float> (impl);
        checkInterpQuadSweep<double> (impl);
    }
}

TEST (PolynomialsKernels, InterpQuadPoints)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> table{8, 16, 32, 64, 128};
    struct Case
    {
        double position, expected;
    };
    // Entries are powers of two and offsets multiples of 0.5, so every product and sum is exact
    // and both arrangements agree; for 2.5, k = 2, f = 0.5, q = 0.25, giving 0.5 * (-0.25 * 16 +
    // 0.75 * 64) + 0.75 * 32 = 22 + 24 = 46.
    const Case cases[] = {
        {0.0, 8.0},                            // beta 1, alpha -1: the parabola through the first three entries
        {0.5, 11.0},                           // 0.375 * 8 + 0.75 * 16 - 0.125 * 32
        {1.0, 16.0}, {3.0, 64.0}, {-1.0, 8.0}, // below the table: still the first parabola, 8 + 8x + 4x(x - 1)
        {2.5, 46.0},                           // beta 2: the parabola through 16, 32, 64
        {nan, nan},
    };
    for (const auto& impl : runnableImplementations())
    {
        const auto simd = makeImplementation (impl);
        for (const auto& c : cases)
            for (unsigned int count : {1u, 32u}) // the tail alone, and main-loop steps only
            {
                SCOPED_TRACE (testing::Message() << impl.name << " position " << c.position << " count " << count);
                std::vector<double> positions (count, c.position), out (count);
                simd->vInterpQuad (table.data(), positions.data(), out.data(), count);
                std::vector<float> tableF (table.begin(), table.end()), positionsF (count, float (c.position)),
                    outF (count);
                simd->vInterpQuad (tableF.data(), positionsF.data(), outF.data(), count);
                for (unsigned int i = 0; i < count; ++i)
                {
                    if (std::isnan (c.expected))
                    {
                        EXPECT_TRUE (std::isnan (out[i]) && std::isnan (outF[i]));
                    }
                    else
                    {
                        EXPECT_EQ (out[i], c.expected);
                        EXPECT_EQ (outF[i], float (c.expected));
                    }
                }
            }
    }
}

TEST (PolynomialsFrontEnd, InterpolationTypes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Four entries, then memory that must never be read: a NaN would poison any result it touched.
    const std::vector<double> table{0, 10, 20, 40, nan};
    struct Case
    {
        int type;
        std::vector<double> positions, expected;
    };
    // Type 0 is linear, 2.25 giving 20 + 0.25 * 20 = 25; type 1 gives quadModel's parabola, 2.25
    // giving 0.5 * (-0.1875 * 10 + 0.3125 * 40) + 0.9375 * 20 = 24.0625, and its positions stop at
    // 2.0 because centre 2 reads entry 3, the last before the NaN.
    const Case cases[] = {
        {0, {0.0, 0.5, 2.25, 3.0}, {0, 5, 25, 40}}, // the last index reads nothing after it
        {1, {0.0, 0.5, 2.25, 2.0}, {0, 5, 24.0625, 20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type);
        std::vector<double> out (4, -1.0);
        vQNT_vInterp (table.data(), c.positions.data(), out.data(), 4, c.type);
        EXPECT_EQ (out, c.expected);

        const std::vector<float> tableF (table.begin(), table.end()),
            positionsF (c.positions.begin(), c.positions.end());
        std::vector<float> outF (4, -1.0f);
        vQNT_vInterp (tableF.data(), positionsF.data(), outF.data(), 4, c.type);
        // Float results widen to double exactly, so the one expected vector checks both types.
        EXPECT_EQ (std::vector<double> (outF.begin(), outF.end()), c.expected);
    }

    // Any type other than 0 and 1 must throw with the message below and leave the output
    // untouched.
    for (int type : {2, -1})
    {
        SCOPED_TRACE (testing::Message() << "type " << type);
        std::vector<double> out (4, -1.0);
        try
        {
            vQNT_vInterp (table.data(), cases[0].positions.data(), out.data(), 4, type);
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ (e.what(), "vQNT_vInterp: Unsupported Type");
        }
        EXPECT_EQ (out, std::vector<double> (4, -1.0));
        std::vector<float> outF (4, -1.0f);
        // The float run uses a finite four-entry table of ones and zero positions.
        const std::vector<float> tableF (4, 1.0f), positionsF (4, 0.0f);
        EXPECT_THROW (vQNT_vInterp (tableF.data(), positionsF.data(), outF.data(), 4, type), std::runtime_error);
        EXPECT_EQ (outF, std::vector<float> (4, -1.0f));
    }
}

TEST (PolynomialsFrontEnd, IndexAndPolynomial)
{
    const std::vector<double> table{5, 6, 7};
    const std::vector<double> positions{0.0, 1.9, 2.0, 0.99};
    std::vector<double> out (4);
    // Indexing truncates each position: 1.9 reads entry 1 (6) and 0.99 reads entry 0 (5).
    vQNT_vIndex (table.data(), positions.data(), out.data(), 4);
    EXPECT_EQ (out, (std::vector<double>{5, 6, 7, 5}));
    const std::vector<float> tableF (table.begin(), table.end()), positionsF (positions.begin(), positions.end());
    std::vector<float> outF (4);
    vQNT_vIndex (tableF.data(), positionsF.data(), outF.data(), 4);
    EXPECT_EQ (outF, (std::vector<float>{5, 6, 7, 5}));

    // The DSP host's use: a cubic in place over ramp progress values.
    std::vector<double> progress{0.0, 0.25, 0.5, 1.0};
    const std::vector<double> cubic{-2, 3, 0, 0}; // smoothstep 3x^2 - 2x^3
    // Output is the input array; highest power first, 0.25 gives 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625, exact in float too.
    vQNT_vPoly (progress.data(), cubic.data(), 4, progress.data(), 4);
    EXPECT_EQ (progress, (std::vector<double>{0.0, 0.15625, 0.5, 1.0}));
    std::vector<float> progressF{0.0f, 0.25f, 0.5f, 1.0f};
    const std::vector<float> cubicF (cubic.begin(), cubic.end());
    vQNT_vPoly (progressF.data(), cubicF.data(), 4, progressF.data(), 4);
    EXPECT_EQ (progressF, (std::vector<float>{0.0f, 0.15625f, 0.5f, 1.0f}));
}
} // namespace
