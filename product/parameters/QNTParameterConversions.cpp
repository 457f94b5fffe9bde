#include "product/parameters/QNTParameterConversions.h"

#include "product/parameters/QNT0007ParameterRows.h"

#include <algorithm>
#include <cmath>

namespace
{
// Logarithmic ranges: the time constants run 0.125 .. 8 as 0.125 x 64^x, the sidechain filter
// 20 .. 250 Hz as 20 x 12.5^x. The constants are the rounded single-precision values on purpose,
// so every caller (host, presets, DSP) gets the same bits.
constexpr float lnEighth = 2.0794415f; // -ln 0.125 = ln 8
constexpr float ln64 = 4.1588831f;
constexpr float inverseLn64 = 0.24044918f;
constexpr float ln20 = 2.9957323f;
constexpr float ln12p5 = 2.5257287f;
constexpr float inverseLn12p5 = 0.39592534f;

// Rounds half away from zero by adding just under one half before truncating, in single precision,
// so that 0.49999997 stays at 0 while 0.5 still reaches 1. Keep this exact sequence: quantised
// values are compared for equality by the host parameters and the DSP.
float roundHalfAwayFromZero (float x) { return std::trunc (x + std::copysign (0.49999997f, x)); }
} // namespace

float normaliseParameter (unsigned index, float x)
{
    // clang-format off
    switch (index)
    {
        case 0:  return x;
        case 1:  return (x + 36.0f) / 36.0f;
        case 2:  return x / 3.0f;
        case 3:  return x / 200.0f;
        case 4:  return (x + 100.0f) / 200.0f;
        case 5:
        case 6:  return (std::log (x) + lnEighth) * inverseLn64;
        case 7:  return (x + 36.0f) / 54.0f;
        case 8:  return (x + 20.0f) / 20.0f;
        case 9:  return x;
        case 10: return (x + 18.0f) / 36.0f;
        case 11: return x / 100.0f;
        case 12:
        case 13: return x;
        case 14: return (x + 36.0f) / 60.0f;
        case 15: return (std::log (x) - ln20) * inverseLn12p5;
        case 16: return x;
        case 17: return x / 100.0f;
        case 18: return x / 11.0f;
        case 19: return x;
        case 20:
        case 21: return (x + 30.0f) / 60.0f;
        default: return 0.0f;
    }
    // clang-format on
}

float denormaliseParameter (unsigned index, float x)
{
    // clang-format off
    switch (index)
    {
        case 0:  return x;
        case 1:  return x * 36.0f - 36.0f;
        case 2:  return x * 3.0f;
        case 3:  return x * 200.0f;
        case 4:  return x * 200.0f - 100.0f;
        case 5:
        case 6:  return std::exp (x * ln64 - lnEighth);
        case 7:  return x * 54.0f - 36.0f;
        case 8:  return x * 20.0f - 20.0f;
        case 9:  return x;
        case 10: return x * 36.0f - 18.0f;
        case 11: return x * 100.0f;
        case 12:
        case 13: return x;
        case 14: return x * 60.0f - 36.0f;
        case 15: return std::exp (x * ln12p5 + ln20);
        case 16: return x;
        case 17: return x * 100.0f;
        case 18: return x * 11.0f;
        case 19: return x;
        case 20:
        case 21: return x * 60.0f - 30.0f;
        default: return 0.0f;
    }
    // clang-format on
}

float quantiseParameterValue (unsigned index, float v)
{
    // Callers check the index, but a bad one must not read beyond the rows on the audio thread;
    // it gives 0 like the two formula functions.
    if (index >= QNT0007ParameterSpecs::count)
        return 0.0f;

    const auto& row = QNT0007ParameterSpecs::rows[index];

    auto lo = row.minimum;
    auto hi = row.maximum;

    if (row.divisor > 0.0f)
    {
        lo = std::max (row.minimum, row.minimum / row.divisor);
        hi = std::min (row.maximum, row.maximum / row.divisor);
    }

    // The step stays a fraction n / d so that steps such as 0.1 are applied as "divide by 10".
    // n and d are exact small integers, held in float to avoid integer overflow for huge inputs.
    auto n = static_cast<float> (row.fineStep.numerator);
    auto d = static_cast<float> (row.fineStep.denominator);

    if (row.logarithmicStep && !row.secondStepFlag)
    {
        auto r = 1.0f;

        // Infinity is kept at r = 1 as well, so that it still reaches the upper bound.
        if (v > 0.0f && std::isfinite (v))
            r = roundHalfAwayFromZero (std::pow (10.0f, std::max (std::floor (std::log10 (v)) - 2.0f, 0.0f)));

        n *= r;
    }
    else if (row.finerStep && std::abs (v) < 10.0f)
    {
        d *= 10.0f;
    }

    const auto x = (d * v) / n;
    const auto k = roundHalfAwayFromZero (x);

    // k and n are integral: their exact product in double, rounded once to float, equals the
    // integer product for every representable case and cannot overflow for out-of-range inputs.
    // Adding +0 turns a -0 (from rounding a small negative value) into the +0 an integer gives,
    // so that such values never display as "-0.0".
    const auto q = static_cast<float> (static_cast<double> (k) * static_cast<double> (n) + 0.0) / d;

    const auto a = std::min (lo, hi);
    const auto b = std::max (lo, hi);

    if (std::max (a, q) >= b)
        return b;

    if (q <= a || std::isnan (q))
        return a;

    return q;
}
