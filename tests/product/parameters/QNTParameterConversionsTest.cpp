#include "product/parameters/QNTParameterConversions.h"

#include "product/parameters/QNT0007ParameterRows.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
constexpr auto inf = std::numeric_limits<float>::infinity();

std::string describe (unsigned index, float value)
{
    return "index " + std::to_string (index) + ", value " + std::to_string (value);
}

// One table over all 22 parameters: a real value goes in, the quantised value and its normalised
// value must come out. Quantised values are exact (compared bit for bit, so -0 is caught);
// normalised values carry a tolerance because they pass through a division or a logarithm.
struct QuantiseCase
{
    unsigned index;
    float real;
    float quantised;
    float normalised;
    float tolerance;
};

// clang-format off
const QuantiseCase quantiseCases[] = {
    // power: choice index, rounded half away from zero
    { 0, 0.7f, 1.0f, 1.0f, 0.0f },
    { 0, 0.2f, 0.0f, 0.0f, 0.0f },
    // th: 0.1 dB steps inside -36..0
    { 1, -12.34f, -12.3f, 0.6583333f, 1e-6f },
    { 1, 5.0f, 0.0f, 1.0f, 0.0f },
    { 1, -40.0f, -36.0f, 0.0f, 0.0f },
    // rt: stepped 0..3, halves go up
    { 2, 1.6f, 2.0f, 0.6666667f, 1e-6f },
    { 2, 2.5f, 3.0f, 1.0f, 0.0f },
    { 2, 3.7f, 3.0f, 1.0f, 0.0f },
    // co, wm: whole percent; negative halves go away from zero
    { 3, 99.5f, 100.0f, 0.5f, 0.0f },
    { 4, -0.5f, -1.0f, 0.495f, 1e-6f },
    { 4, -100.4f, -100.0f, 0.0f, 0.0f },
    // cat, cre: logarithmic, 0.1 steps, the minimum 0.125 returned exactly
    { 5, 0.13f, 0.125f, 0.0f, 1e-6f },
    { 5, 0.16f, 0.2f, 0.11301198f, 2e-6f },
    { 5, 1.0f, 1.0f, 0.5f, 1e-6f },
    { 6, 8.04f, 8.0f, 1.0f, 2e-6f },
    { 6, 2.0f, 2.0f, 0.6666667f, 2e-6f },
    { 6, 2.46f, 2.5f, 0.72032135f, 2e-6f },
    // out, auto: 0.1 dB steps
    { 7, 18.5f, 18.0f, 1.0f, 0.0f },
    { 7, -6.06f, -6.1f, 0.5537037f, 1e-6f },
    { 8, -3.25f, -3.3f, 0.835f, 1e-6f },
    { 8, -20.0f, -20.0f, 0.0f, 0.0f },
    // lm: choice index
    { 9, 0.4f, 0.0f, 0.0f, 0.0f },
    // lsg: half dB steps
    { 10, 6.3f, 6.5f, 0.6805556f, 1e-6f },
    { 10, -6.2f, -6.0f, 0.3333333f, 1e-6f },
    // la: whole percent
    { 11, 50.5f, 51.0f, 0.51f, 1e-6f },
    // scl, scs: switches
    { 12, 1.0f, 1.0f, 1.0f, 0.0f },
    { 13, 0.6f, 1.0f, 1.0f, 0.0f },
    // sct: 0.1 dB steps; a small negative value must give +0, not -0
    { 14, 24.2f, 24.0f, 1.0f, 0.0f },
    { 14, -0.04f, 0.0f, 0.6f, 1e-6f },
    // scf: logarithmic, whole hertz
    { 15, 137.6f, 138.0f, 0.7647383f, 2e-6f },
    { 15, 19.0f, 20.0f, 0.0f, 1e-6f },
    { 15, 250.4f, 250.0f, 1.0f, 2e-6f },
    // hq: the rounding threshold sits exactly at one half
    { 16, 0.5f, 1.0f, 1.0f, 0.0f },
    { 16, 0.49999997f, 0.0f, 0.0f, 0.0f },
    // mix: 0.1 % steps below 10, whole percent from 10 up
    { 17, 7.25f, 7.3f, 0.073f, 1e-6f },
    { 17, 9.96f, 10.0f, 0.1f, 1e-6f },
    { 17, 9.94f, 9.9f, 0.099f, 1e-6f },
    { 17, 12.4f, 12.0f, 0.12f, 1e-6f },
    { 17, -0.04f, 0.0f, 0.0f, 0.0f },
    // tbr: choice index 0..11
    { 18, 5.2f, 5.0f, 0.4545455f, 1e-6f },
    { 18, 10.6f, 11.0f, 1.0f, 0.0f },
    // rstm: trigger
    { 19, 1.0f, 1.0f, 1.0f, 0.0f },
    // ppig, ppog: 0.1 dB steps in -30..30
    { 20, 6.0f, 6.0f, 0.6f, 1e-6f },
    { 20, -30.04f, -30.0f, 0.0f, 0.0f },
    { 21, 29.96f, 30.0f, 1.0f, 0.0f },
    // not-a-number and out-of-range inputs end on a bound
    { 1, nan, -36.0f, 0.0f, 0.0f },
    { 4, nan, -100.0f, 0.0f, 0.0f },
    { 15, nan, 20.0f, 0.0f, 1e-6f },
    { 15, inf, 250.0f, 1.0f, 2e-6f },
    { 1, 1e30f, 0.0f, 1.0f, 0.0f },
    { 7, -1e30f, -36.0f, 0.0f, 0.0f },
    { 6, 1e30f, 8.0f, 1.0f, 2e-6f },
};
// clang-format on
} // namespace

TEST (QNTParameterConversions, QuantisesAndNormalisesEveryParameter)
{
    bool covered[QNT0007ParameterSpecs::count]{};

    for (const auto& c : quantiseCases)
    {
        SCOPED_TRACE (describe (c.index, c.real));
        covered[c.index] = true;

        const auto q = quantiseParameterValue (c.index, c.real);
        EXPECT_EQ (std::bit_cast<uint32_t> (q), std::bit_cast<uint32_t> (c.quantised)) << q << " vs " << c.quantised;

        const auto n = normaliseParameter (c.index, q);

        if (c.tolerance == 0.0f)
        {
            EXPECT_EQ (n, c.normalised);
        }
        else
        {
            EXPECT_NEAR (n, c.normalised, c.tolerance);
        }

        // A host round trip of a quantised value lands on the same step again.
        EXPECT_EQ (quantiseParameterValue (c.index, denormaliseParameter (c.index, n)), q);
    }

    for (unsigned i = 0; i < QNT0007ParameterSpecs::count; ++i)
        EXPECT_TRUE (covered[i]) << "parameter " << i << " has no case";
}

// The formulas map each parameter's range onto 0..1: linear rows as (x - min) / (max - min),
// logarithmic rows as ln (x / min) / ln (max / min), for every parameter of the table.
TEST (QNTParameterConversions, FormulasMapTheRangeOntoTheUnitInterval)
{
    for (const auto& d : QNT0007Parameters::descriptors())
    {
        const auto index = static_cast<unsigned> (d.index);
        SCOPED_TRACE (d.name);

        const bool logarithmic = d.displayKind == 1;
        const double lo = d.minimum;
        const double hi = d.maximum;
        const double mid = logarithmic ? std::sqrt (lo * hi) : (lo + hi) / 2.0;
        const double quarter = logarithmic ? lo * std::pow (hi / lo, 0.25) : lo + (hi - lo) / 4.0;

        struct Point
        {
            double real, normalised;
        };

        for (const auto& p : {Point{lo, 0.0}, Point{hi, 1.0}, Point{mid, 0.5}, Point{quarter, 0.25}})
        {
            SCOPED_TRACE (p.real);
            const auto real = static_cast<float> (p.real);
            EXPECT_NEAR (normaliseParameter (index, real), p.normalised, 2e-6);
            EXPECT_NEAR (denormaliseParameter (index, static_cast<float> (p.normalised)), p.real,
                         std::abs (p.real) * 2e-6 + 2e-6);
        }

        // Neither formula clamps: a value beyond the range stays beyond it.
        EXPECT_GT (normaliseParameter (index, static_cast<float> (hi + (hi - lo))), 1.0f);
        EXPECT_GT (denormaliseParameter (index, 1.5f), d.maximum);
    }
}

TEST (QNTParameterConversions, DocumentedValuesAndOutOfRangeIndices)
{
    struct Case
    {
        const char* what;
        float actual;
        float expected;
        float tolerance;
    };

    const Case cases[] = {
        {"cat: 1 is the geometric middle of 0.125..8", normaliseParameter (5, 1.0f), 0.5f, 1e-7f},
        {"cre: 0.125 is the bottom", normaliseParameter (6, 0.125f), 0.0f, 1e-7f},
        {"scf: 0 is 20 Hz", denormaliseParameter (15, 0.0f), 20.0f, 2e-6f},
        {"scf: 1 is 250 Hz", denormaliseParameter (15, 1.0f), 250.0f, 5e-5f},
        {"cat: 1 is 8", denormaliseParameter (5, 1.0f), 8.0f, 2e-6f},
        {"normalise index 22", normaliseParameter (22, 5.0f), 0.0f, 0.0f},
        {"denormalise index 22", denormaliseParameter (22, 0.5f), 0.0f, 0.0f},
        {"normalise a huge index", normaliseParameter (1000, 0.25f), 0.0f, 0.0f},
        {"quantise beyond the table", quantiseParameterValue (22, 5.0f), 0.0f, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (c.actual, c.expected, c.tolerance);
    }
}

// Every step the quantiser can produce is a fixed point, and every value of a stepped range is
// reached: sweep each parameter's range finely and check idempotence and the step grid.
TEST (QNTParameterConversions, QuantisedValuesAreFixedPointsOnTheStepGrid)
{
    for (const auto& row : QNT0007ParameterSpecs::rows)
    {
        const auto index = static_cast<unsigned> (row.index);
        SCOPED_TRACE (row.id);

        for (int i = 0; i <= 1000; ++i)
        {
            const auto v = row.minimum + (row.maximum - row.minimum) * static_cast<float> (i) / 1000.0f;
            const auto q = quantiseParameterValue (index, v);

            ASSERT_GE (q, row.minimum);
            ASSERT_LE (q, row.maximum);
            ASSERT_EQ (quantiseParameterValue (index, q), q) << v;

            // Within half a step of the input (the minimum of the time constants lifts up to 0.025 further).
            auto step = static_cast<float> (row.fineStep.numerator) / static_cast<float> (row.fineStep.denominator);
            if (row.finerStep && std::abs (v) < 10.0f)
                step /= 10.0f;
            ASSERT_LE (std::abs (q - v), step * 0.5f + 0.025f + 1e-5f) << v;
        }
    }
}
