#include "product/detection/QNT0007KeyLink.h"

#include "product/gain/QNTExp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
std::uint64_t bitsOf (double x) { return std::bit_cast<std::uint64_t> (x); }
} // namespace

// The link's passes must give exactly the bits of the separate passes they stand for (magnitude,
// weighting, the vector library's maximum, difference, and for the fused form the library's fused
// multiply-add): the lengths reach each form's full registers and its scalar tail, and the values
// hold the cases where an order of operands shows (negative zero, equal magnitudes, NaN on either
// side, infinity).
TEST (QNT0007KeyLink, PassesGiveTheBitsOfSeparatePasses)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> first{0.5, -0.0, 0.25, nan, -0.75, 1.0, -inf, 0.0, 0.125, -2.0, 0.3};
    const std::vector<double> second{-0.25, 0.0, -0.25, 0.5, -nan, -1.0, 0.5, -0.0, 3.0, inf, -0.3};

    struct Case
    {
        bool weighted;
        double weight, share;
    };

    for (const auto& c : {Case{false, 0.5, 0.0}, Case{true, 0.5011872336272722, 0.37}, Case{true, 2.0, 1.0}})
        for (unsigned n = 0; n <= first.size(); ++n)
        {
            SCOPED_TRACE (testing::Message()
                          << "weighted " << c.weighted << ", share " << c.share << ", " << n << " elements");
            std::vector<double> own[2] = {std::vector<double> (n + 1, -1.0), std::vector<double> (n + 1, -1.0)};
            std::vector<double> below[2] = {std::vector<double> (n + 1, -1.0), std::vector<double> (n + 1, -1.0)};
            std::vector<double> linked[2] = {std::vector<double> (n + 1, -1.0), std::vector<double> (n + 1, -1.0)};
            QNT0007KeyLink::magnitudes (first.data(), second.data(), c.weighted, c.weight, own[0].data(), own[1].data(),
                                        below[0].data(), below[1].data(), n);
            const bool fused = QNTExp::hasAVX2();

            if (fused)
                QNT0007KeyLink::linkAVX2 (first.data(), second.data(), c.weighted, c.weight, c.share, linked[0].data(),
                                          linked[1].data(), n);

            for (unsigned i = 0; i < n; ++i)
            {
                const double a = std::fabs (first[i]);
                const double b = c.weighted ? std::fabs (second[i]) * c.weight : std::fabs (second[i]);
                const double m = a > b ? a : b;
                ASSERT_EQ (bitsOf (own[0][i]), bitsOf (a)) << "element " << i;
                ASSERT_EQ (bitsOf (own[1][i]), bitsOf (b)) << "element " << i;
                ASSERT_EQ (bitsOf (below[0][i]), bitsOf (m - a)) << "element " << i;
                ASSERT_EQ (bitsOf (below[1][i]), bitsOf (m - b)) << "element " << i;

                if (fused)
                {
                    ASSERT_EQ (bitsOf (linked[0][i]), bitsOf (std::fma (m - a, c.share, a))) << "element " << i;
                    ASSERT_EQ (bitsOf (linked[1][i]), bitsOf (std::fma (m - b, c.share, b))) << "element " << i;
                }
            }

            for (const auto* out : {&own[0], &own[1], &below[0], &below[1], &linked[0], &linked[1]})
                EXPECT_EQ ((*out)[n], -1.0) << "wrote past its count";
        }
}
