/*
 * Checks designBiquadSections and biquadSectionCount. Each filter type is designed into rows of
 * six coefficients, and the cascade's magnitude is compared against closed-form analogue
 * prototypes evaluated at bilinear-warped frequencies. The design helper fills a 64-row buffer
 * with the marker 9 and trims it to the returned count, so each test sees only the rows the
 * designer reports. Further tests pin down section counts, the clamp near Nyquist, the
 * Linkwitz-Riley structure, zero-gain shelves, the gain-raised Butterworth Q, and the invert flag,
 * which only touches the first section's numerator.
 */
#include "dsp/filters/designBiquadSections.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double fs = 48000.0;

/** |H (e^jw)| of the cascade, evaluated from the rows. */
double cascadeMagnitude (const std::vector<std::array<double, 6>>& rows, double frequency)
{
    // z1 is z^-1 on the unit circle at the given frequency. At 12 kHz with fs 48 kHz it is e^(-j
    // pi/2) = -j, so z2 = -1.
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / fs);
    const auto z2 = z1 * z1;
    double magnitude = 1.0;

    // Each row is read as b0, b1, b2 over a0, a1, a2, and the cascade magnitude is the product of
    // the section magnitudes. An empty rows vector yields 1.
    for (const auto& r : rows)
        magnitude *= std::abs ((r[0] + r[1] * z1 + r[2] * z2) / (r[3] + r[4] * z1 + r[5] * z2));

    return magnitude;
}

struct Design
{
    unsigned type;
    double frequency, gainDb, q, order;
};

std::vector<std::array<double, 6>> design (const Design& d, bool invert = false)
{
    // The 9 marker makes untouched rows recognisable, and resize drops every row past the count
    // the designer returns.
    std::vector<std::array<double, 6>> rows (64, std::array<double, 6>{9, 9, 9, 9, 9, 9});
    // The vector of arrays is passed as a pointer to rows of six doubles, and the return value is
    // the number of sections written.
    const auto count = designBiquadSections (reinterpret_cast<double (*)[6]> (rows.data()), d.type, invert, fs,
                                             d.frequency, d.gainDb, d.q, d.order);
    rows.resize (count);
    return rows;
}

/** Frequency ratio of the bilinear transform: tan (pi f / fs) / tan (pi f0 / fs). */
double warpedRatio (double frequency, double centre)
{
    // At f equal to centre the ratio is exactly 1, so the prototypes' cut-off or resonance point
    // lands on the digital centre frequency despite the bilinear warp.
    return std::tan (pi * frequency / fs) / std::tan (pi * centre / fs);
}

/** |1 - t^2 + j t / q|: the denominator of every second-order analogue prototype. */
double resonance (double t, double q) { return std::abs (std::complex<double> (1.0 - t * t, t / q)); }

double butterworth (double t, double order, bool highPass)
{
    // A high-pass is the low-pass with t replaced by 1 / t.
    const auto x = highPass ? 1.0 / t : t;
    // At t = 1 this is 1 / sqrt (2) for any order, the 3 dB point. A non-integer order goes
    // straight into pow.
    return 1.0 / std::sqrt (1.0 + std::pow (x, 2.0 * order));
}

double shelfQ (double gainDb, double slope)
{
    // a is the square root of the linear gain: +6 dB gives 10^(6/40), about 1.41.
    const auto a = std::pow (10.0, gainDb / 40.0);
    // With slope 1 the first term vanishes, so q = 1 / sqrt (2) for any gain. At -12 dB and slope
    // 0.5, a is about 0.501 and a + 1/a about 2.50, so q = 1 / sqrt (4.50), about 0.47.
    return 1.0 / std::sqrt ((a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0);
}

double shelf (double t, double gainDb, double slope, bool high)
{
    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto q = shelfQ (gainDb, slope);
    // s = jt evaluates the analogue transfer function on the imaginary axis.
    const auto s = std::complex<double> (0.0, t);
    const auto root = std::sqrt (a);
    // At s = 0 the low shelf is a * a, the full linear gain, and as s grows it tends to 1. The
    // high shelf below mirrors this, going from 1 at DC to a * a at high frequency.
    const auto low = a * (s * s + root / q * s + a) / (a * s * s + root / q * s + 1.0);
    const auto highShelfValue = a * (a * s * s + root / q * s + 1.0) / (s * s + root / q * s + a);
    return std::abs (high ? highShelfValue : low);
}
} // namespace

TEST (designBiquadSections, MagnitudeMatchesTheAnalogueResponse)
{
    struct Case
    {
        const char* name;
        Design request;
        std::function<double (double)> expected; // of the frequency in Hz
        unsigned sections;
    };

    const double f0 = 1000.0;

    // Odd Butterworth orders need one section more than order / 2: order 3 gives 2 sections and
    // order 5 gives 3.
    const Case cases[] = {
        {"Butterworth low-pass order 4",
         {0, f0, 0, 0.7, 4},
         [=] (double f) { return butterworth (warpedRatio (f, f0), 4, false); },
         2},
        {"Butterworth low-pass order 3",
         {0, f0, 0, 0.7, 3},
         [=] (double f) { return butterworth (warpedRatio (f, f0), 3, false); },
         2},
        {"Butterworth low-pass order 1",
         {0, f0, 0, 0.7, 1},
         [=] (double f) { return butterworth (warpedRatio (f, f0), 1, false); },
         1},
        {"Butterworth high-pass order 2",
         {1, f0, 0, 0.7, 2},
         [=] (double f) { return butterworth (warpedRatio (f, f0), 2, true); },
         1},
        {"Butterworth high-pass order 5",
         {1, f0, 0, 0.7, 5},
         [=] (double f) { return butterworth (warpedRatio (f, f0), 5, true); },
         3},
        {"Linkwitz-Riley low-pass order 4",
         {2, f0, 0, 0.7, 4},
         [=] (double f) { return std::pow (butterworth (warpedRatio (f, f0), 2, false), 2.0); },
         2},
        {"Linkwitz-Riley low-pass order 2",
         {2, f0, 0, 0.7, 2},
         [=] (double f) { return 1.0 / (1.0 + std::pow (warpedRatio (f, f0), 2.0)); },
         1},
        {"Linkwitz-Riley high-pass order 4",
         {3, f0, 0, 0.7, 4},
         [=] (double f) { return std::pow (butterworth (warpedRatio (f, f0), 2, true), 2.0); },
         2},
        {"Linkwitz-Riley high-pass order 2",
         {3, f0, 0, 0.7, 2},
         [=] (double f)
         {
             // This is the square of the first-order high-pass magnitude t / sqrt (1 + t^2).
             const auto t = warpedRatio (f, f0);
             return t * t / (1.0 + t * t);
         },
         1},
        {"low shelf +6 dB slope 1",
         {4, f0, 6, 1, 0},
         [=] (double f) { return shelf (warpedRatio (f, f0), 6, 1, false); },
         1},
        {"low shelf -12 dB slope 0.5",
         {4, f0, -12, 0.5, 0},
         [=] (double f) { return shelf (warpedRatio (f, f0), -12, 0.5, false); },
         1},
        {"high shelf +9 dB slope 1",
         {5, f0, 9, 1, 0},
         [=] (double f) { return shelf (warpedRatio (f, f0), 9, 1, true); },
         1},
        {"peak +6 dB q 2",
         {6, f0, 6, 2, 0},
         [=] (double f)
         {
             const auto t = warpedRatio (f, f0);
             // With q = 2 the numerator damping is a / q and the denominator damping 1 / (a q). At
             // t = 1 their ratio is a * a, about 2.0, which is the +6 dB peak.
             const auto a = std::pow (10.0, 6.0 / 40.0);
             return std::abs (std::complex<double> (1 - t * t, t * a / 2) /
                              std::complex<double> (1 - t * t, t / (a * 2)));
         },
         1},
        {"band-pass q 1 at +6 dB",
         {7, f0, 6, 1, 0},
         [=] (double f)
         {
             const auto t = warpedRatio (f, f0);
             // At t = 1 the resonance term is 1 / q = 1, so the peak equals the +6 dB linear gain,
             // about 1.995.
             return std::pow (10.0, 6.0 / 20.0) * t / resonance (t, 1.0);
         },
         1},
        {"first-order all-pass", {8, f0, 0, 1, 0}, [] (double) { return 1.0; }, 1},
        {"gain -6 dB", {9, f0, -6, 1, 0}, [] (double) { return std::pow (10.0, -6.0 / 20.0); }, 1},
        {"second-order low-pass q 2",
         {10, f0, 0, 2, 0},
         [=] (double f) { return 1.0 / resonance (warpedRatio (f, f0), 2.0); },
         1},
        {"second-order high-pass q 0.7",
         {11, f0, 0, 0.7, 0},
         [=] (double f)
         {
             const auto t = warpedRatio (f, f0);
             return t * t / resonance (t, 0.7);
         },
         1},
        {"notch q 4",
         {12, f0, 0, 4, 0},
         [=] (double f)
         {
             const auto t = warpedRatio (f, f0);
             // The zero at t = 1 makes the expected value exactly 0 at 1000 Hz, so only the
             // absolute part of the tolerance applies there.
             return std::abs (1 - t * t) / resonance (t, 4.0);
         },
         1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto rows = design (c.request);
        ASSERT_EQ (rows.size(), c.sections);

        // 900 and 1100 Hz sit close to f0 on either side, and 15000 Hz reaches where the bilinear
        // warp bends the axis most.
        for (double f : {20.0, 250.0, 900.0, 1000.0, 1100.0, 4000.0, 15000.0})
        {
            SCOPED_TRACE (f);
            const auto expected = c.expected (f);
            // The tolerance is 1e-9 absolute plus 1e-9 relative. Deep stop-band values are held to
            // the absolute bound and peaks above 1 to a proportionally looser one.
            EXPECT_NEAR (cascadeMagnitude (rows, f), expected, 1e-9 + 1e-9 * expected);
        }
    }
}

TEST (designBiquadSections, AllPassGoesFromMinusOneToPlusOne)
{
    const auto rows = design ({8, 1000.0, 0, 1, 0});
    ASSERT_EQ (rows.size(), 1u);
    const auto& r = rows[0];
    // Summing a row's coefficients evaluates it at z = 1 (DC), and the alternating sums below
    // evaluate it at z = -1 (Nyquist). The all-pass must be -1 at DC and +1 at Nyquist.
    EXPECT_DOUBLE_EQ ((r[0] + r[1] + r[2]) / (r[3] + r[4] + r[5]), -1.0);
    EXPECT_DOUBLE_EQ ((r[0] - r[1] + r[2]) / (r[3] - r[4] + r[5]), 1.0);
}

TEST (designBiquadSections, FrequencyAboveNinetyNinePercentOfNyquistIsClampedOnlyWhereStated)
{
    struct Case
    {
        unsigned type;
        bool clamped;
    };

    // For clamped types, 23990 Hz must give exactly the rows of 0.99 of Nyquist (23760 Hz). For
    // the others the rows must differ, so those types use the raw frequency.
    const Case cases[] = {{0, true},  {1, true},  {4, true},   {5, true},   {6, true},
                          {7, false}, {8, false}, {10, false}, {11, false}, {12, false}};

    const double clampedFrequency = fs * 0.5 * 0.99;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const auto above = design ({c.type, 23990.0, 3.0, 0.8, 2});
        const auto atClamp = design ({c.type, clampedFrequency, 3.0, 0.8, 2});
        ASSERT_EQ (above.size(), atClamp.size());
        EXPECT_EQ (above == atClamp, c.clamped);
    }
}

TEST (designBiquadSections, SectionCounts)
{
    struct Case
    {
        const char* name;
        unsigned type;
        double order;
        unsigned sections;
    };

    // Order 2.9 gives the single section of order 2. A negative order and the type codes 13 and
    // 200 give none. Linkwitz-Riley orders 6 and 8 both take 4 sections.
    const Case cases[] = {
        {"Butterworth order 0", 0, 0, 0},
        {"Butterworth order 1", 0, 1, 1},
        {"Butterworth order 2.9", 0, 2.9, 1},
        {"Butterworth order 7", 1, 7, 4},
        {"Linkwitz-Riley order 2", 2, 2, 1},
        {"Linkwitz-Riley order 4", 2, 4, 2},
        {"Linkwitz-Riley order 6", 3, 6, 4},
        {"Linkwitz-Riley order 8", 3, 8, 4},
        {"negative order", 0, -3, 0},
        {"peak ignores the order", 6, 9, 1},
        {"type 13", 13, 2, 0},
        {"type 200", 200, 2, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (design ({c.type, 1000.0, 0, 0.7, c.order}).size(), c.sections);
        // The count function must agree with what the designer writes, so a buffer sized from it
        // holds the design.
        EXPECT_EQ (biquadSectionCount (c.type, c.order), c.sections);
    }
}

TEST (designBiquadSections, LinkwitzRileyOrderFourIsTheButterworthPairTwice)
{
    const auto rows = design ({2, 1000.0, 0, 0.7, 4});
    const auto pair = design ({0, 1000.0, 0, 0.7, 2});
    ASSERT_EQ (rows.size(), 2u);
    ASSERT_EQ (pair.size(), 1u);
    // Both sections must equal the order-2 Butterworth section bit for bit, not just
    // approximately.
    EXPECT_EQ (rows[0], pair[0]);
    EXPECT_EQ (rows[1], pair[0]);

    // A pair of Q 1 / sqrt (2) is 3 dB down at the cut-off.
    EXPECT_NEAR (cascadeMagnitude (pair, 1000.0), std::sqrt (0.5), 1e-12);
}

TEST (designBiquadSections, ZeroGainShelvesAreIdentityRows)
{
    for (unsigned type : {4u, 5u})
    {
        SCOPED_TRACE (type);
        const auto rows = design ({type, 1000.0, 0.0, 1.0, 0});
        ASSERT_EQ (rows.size(), 1u);
        // At 0 dB the shelves must produce exact identity rows, with b0 = a0 = 1 and every other
        // coefficient 0.
        EXPECT_EQ (rows[0], (std::array<double, 6>{1, 0, 0, 1, 0, 0}));
    }

    // The zero-gain peak only has to be flat within 1e-12, not identity rows.
    const auto peak = design ({6, 1000.0, 0.0, 1.0, 0});

    for (double f : {100.0, 1000.0, 10000.0})
        EXPECT_NEAR (cascadeMagnitude (peak, f), 1.0, 1e-12);
}

TEST (designBiquadSections, ButterworthGainRaisesTheResonance)
{
    // Order 2 with +6 dB: the pair's Q grows by 2^(6/3/2) = 2, from 0.7071 to 1.4142.
    const auto rows = design ({0, 1000.0, 6.0, 0.7, 2});
    ASSERT_EQ (rows.size(), 1u);
    // At f0 a second-order low-pass of quality q has magnitude q, so Q 1.4142 gives sqrt (2).
    EXPECT_NEAR (cascadeMagnitude (rows, 1000.0), std::sqrt (2.0), 1e-9);
}

TEST (designBiquadSections, InvertNegatesOnlyTheFirstNumerator)
{
    const auto plain = design ({0, 1000.0, 0, 0.7, 4});
    const auto inverted = design ({0, 1000.0, 0, 0.7, 4}, true);
    ASSERT_EQ (inverted.size(), 2u);

    // Negating one section's numerator flips the polarity of the whole cascade. b0, b1 and b2 of
    // the first row change sign, while its denominator and the second row stay as they were.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (inverted[0][static_cast<size_t> (i)], -plain[0][static_cast<size_t> (i)]);

    for (size_t i = 3; i < 6; ++i)
        EXPECT_EQ (inverted[0][i], plain[0][i]);

    EXPECT_EQ (inverted[1], plain[1]);
}
