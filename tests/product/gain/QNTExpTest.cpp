#include "product/gain/QNTExp.h"
#include "vector/QNTCPUDetect.h"
#include "vector/QNTSIMDChoice.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Distance in units in the last place between a double and the exact value (long double).
double ulpError (double value, long double exact)
{
    const double nearest = static_cast<double> (exact);
    const double ulp =
        std::nextafter (std::abs (nearest), std::numeric_limits<double>::infinity()) - std::abs (nearest);
    return static_cast<double> (std::abs (static_cast<long double> (value) - exact) / ulp);
}

std::uint64_t bits (double x) { return std::bit_cast<std::uint64_t> (x); }
} // namespace

// Within 1 ulp of the exact result (expl, 64-bit mantissa) over the ranges the limiter feeds it and
// out to the ends of the double range; the scalar and block forms give the same bits.
TEST (QNTExp, WithinOneUlpAndTheSameBitsInEveryForm)
{
    struct Case
    {
        const char* what;
        double lowest, highest;
    };

    const Case cases[] = {
        {"dB to gain", -30.0, 3.0},
        {"attack and release shortening", -20.0, 0.0},
        {"coefficients", -2.0, 0.0},
        {"near zero", -1.0e-6, 1.0e-6},
        {"large", 100.0, 709.7},
        {"subnormal results", -745.0, -708.0},
        {"across the fast range", -708.0, 709.0},
        {"where the vector forms hand the low end to the scalar code", -709.0, -706.0},
        {"where the vector forms hand the high end to the scalar code", 706.0, 709.7},
    };

    std::mt19937_64 random (24);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::uniform_real_distribution<double> pick (c.lowest, c.highest);
        std::vector<double> x (4099);

        for (auto& v : x)
            v = pick (random);

        std::vector<double> block (x.size());
        std::vector<double> twoLanes (x.size());
        std::vector<double> scalar (x.size());
        QNTExp::exp (x.data(), block.data(), static_cast<unsigned> (x.size()));
        QNTExp::expSSE41 (x.data(), twoLanes.data(), static_cast<unsigned> (x.size()));
        QNTExp::expScalar (x.data(), scalar.data(), static_cast<unsigned> (x.size()));

        double worst = 0.0;

        for (size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_EQ (bits (block[i]), bits (scalar[i])) << "x = " << x[i];
            ASSERT_EQ (bits (twoLanes[i]), bits (scalar[i])) << "x = " << x[i];
            ASSERT_EQ (bits (scalar[i]), bits (QNTExp::exp (x[i]))) << "x = " << x[i];

            const long double exact = std::exp (static_cast<long double> (x[i]));

            if (exact >= static_cast<long double> (std::numeric_limits<double>::min()))
                worst = std::max (worst, ulpError (scalar[i], exact));
            else // subnormal: the absolute error is what counts
                ASSERT_LE (std::abs (static_cast<long double> (scalar[i]) - exact),
                           std::numeric_limits<double>::denorm_min())
                    << x[i];
        }

        EXPECT_LT (worst, 1.0);
    }
}

// Exact where the result is exactly representable, and the IEEE special values.
TEST (QNTExp, ExactAndSpecialValues)
{
    const double infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        double x, expected;
    };

    const Case cases[] = {
        {0.0, 1.0},        {-0.0, 1.0},   {-infinity, 0.0},    {infinity, infinity},
        {710.0, infinity}, {-746.0, 0.0}, {1.0e300, infinity}, {-1.0e300, 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x = " << c.x);
        double block[5] = {c.x, c.x, c.x, c.x, c.x};
        double twoLanes[5] = {c.x, c.x, c.x, c.x, c.x};
        QNTExp::exp (block, block, 5);
        QNTExp::expSSE41 (twoLanes, twoLanes, 5);
        EXPECT_EQ (QNTExp::exp (c.x), c.expected);

        for (double y : block)
            EXPECT_EQ (y, c.expected);

        for (double y : twoLanes)
            EXPECT_EQ (y, c.expected);
    }

    for (const auto run : {&QNTExp::exp, &QNTExp::expSSE41})
    {
        double nan[4] = {std::nan (""), 0.0, 1.0, -1.0};
        run (nan, nan, 4);
        EXPECT_TRUE (std::isnan (nan[0]));
        EXPECT_EQ (nan[1], 1.0);
    }

    EXPECT_TRUE (std::isnan (QNTExp::exp (std::nan (""))));
}

// The block forms follow the vector library's held class, not the processor: a class lowered for a
// test or a benchmark runs what a processor of that level runs.
TEST (QNTExp, FormFollowsTheHeldVectorClass)
{
    struct Case
    {
        int level;
        bool fma;
        QNTExp::Form expected;
    };

    const Case cases[] = {
        {5, false, QNTExp::Form::sse41}, {7, false, QNTExp::Form::sse41}, {7, true, QNTExp::Form::sse41},
        {8, true, QNTExp::Form::avx2},   {9, true, QNTExp::Form::avx2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << (c.fma ? " with FMA3" : ""));

        if (!vQNT_vSSETestInit (c.level, c.fma))
            continue; // beyond this processor

        EXPECT_EQ (QNTExp::form(), c.expected);
        EXPECT_EQ (QNTExp::hasAVX2(), c.expected == QNTExp::Form::avx2);
    }

    vQNT_wrapperReset();
    EXPECT_EQ (QNTExp::hasAVX2(), QNTCPUDetect::instrset_detect() >= 8 && QNTCPUDetect::hasFMA3());
}
