#include "product/detection/QNT0007KeyLink.h"

#include "vector/QNTSIMDChoice.h"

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

// The link's one pass must give exactly the bits of the separate passes it stands for (magnitude,
// weighting, the vector library's maximum, difference) in every form: the lengths reach each
// form's full registers and its scalar tail, and the values hold the cases where an order of
// operands shows (negative zero, equal magnitudes, NaN on either side, infinity).
TEST (QNT0007KeyLink, OnePassGivesTheBitsOfSeparatePasses)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> first{0.5, -0.0, 0.25, nan, -0.75, 1.0, -inf, 0.0, 0.125, -2.0, 0.3};
    const std::vector<double> second{-0.25, 0.0, -0.25, 0.5, -nan, -1.0, 0.5, -0.0, 3.0, inf, -0.3};

    struct Case
    {
        bool weighted;
        double weight;
    };

    for (const bool lowered : {false, true})
    {
        if (lowered && !vQNT_vSSETestInit (5, false))
            continue;

        for (const auto& c : {Case{false, 0.5}, Case{true, 0.5011872336272722}, Case{true, 2.0}})
            for (unsigned n = 0; n <= first.size(); ++n)
            {
                SCOPED_TRACE (testing::Message() << "vector level " << vQNT_heldLevel() << ", weighted " << c.weighted
                                                 << ", " << n << " elements");
                std::vector<double> own[2] = {std::vector<double> (n + 1, -1.0), std::vector<double> (n + 1, -1.0)};
                std::vector<double> below[2] = {std::vector<double> (n + 1, -1.0), std::vector<double> (n + 1, -1.0)};
                QNT0007KeyLink::magnitudes (first.data(), second.data(), c.weighted, c.weight, own[0].data(),
                                            own[1].data(), below[0].data(), below[1].data(), n);

                for (unsigned i = 0; i < n; ++i)
                {
                    const double a = std::fabs (first[i]);
                    const double b = c.weighted ? std::fabs (second[i]) * c.weight : std::fabs (second[i]);
                    const double m = a > b ? a : b;
                    ASSERT_EQ (bitsOf (own[0][i]), bitsOf (a)) << "element " << i;
                    ASSERT_EQ (bitsOf (own[1][i]), bitsOf (b)) << "element " << i;
                    ASSERT_EQ (bitsOf (below[0][i]), bitsOf (m - a)) << "element " << i;
                    ASSERT_EQ (bitsOf (below[1][i]), bitsOf (m - b)) << "element " << i;
                }

                for (const auto* out : {&own[0], &own[1], &below[0], &below[1]})
                    EXPECT_EQ ((*out)[n], -1.0) << "wrote past its count";
            }
    }

    vQNT_wrapperReset();
}
