/*
 * Computes a parameter's edit step as an exact fraction for fine, medium and coarse modes, and
 * rounds values onto that grid. parameterStepFraction reads the parameter's row and derives the
 * fine step from the value. For medium and coarse it takes the row's step, adjusts it for
 * power-of-two rows or values below 1, and never lets it be finer than the fine step.
 * quantiseParameterValue rounds onto the chosen grid, replaces the result with the nearest snap
 * point in coarse mode, and clamps to the row's range.
 */
#include "product/parameters/QNTParameterSteps.h"

#include "product/parameters/QNT0007ParameterRows.h"
#include "product/layout/QNTControlTable.h"
#include "product/parameters/QNTParameterConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
// The same rounding sequence as the display quantiser, so that a grid point of the fine mode is
// the very float the quantiser gives.
float roundHalfAwayFromZero (float x) { return std::trunc (x + std::copysign (0.49999997f, x)); }

bool finerThan (QNTStepFraction a, QNTStepFraction b)
{
    // Cross-multiplies in 64 bits so two 32-bit products can't overflow; the result means a/b <
    // c/d only while both denominators are positive.
    return static_cast<int64_t> (a.numerator) * b.denominator < static_cast<int64_t> (b.numerator) * a.denominator;
}

QNTStepFraction fineFraction (const QNTParameterSpec& row, float v)
{
    auto step = row.fineStep;

    // Logarithmic rows scale the step by the value's decade: v = 4500 has floor(log10) 3, so the
    // numerator is multiplied by 10^(3-2) = 10, while values below 1000 clamp the exponent to 0
    // and keep the row's step.
    if (row.logarithmicStep && !row.secondStepFlag)
    {
        if (v > 0.0f && std::isfinite (v))
            step.numerator *= static_cast<int32_t> (
                roundHalfAwayFromZero (std::pow (10.0f, std::max (std::floor (std::log10 (v)) - 2.0f, 0.0f))));
    }
    else if (row.finerStep && std::abs (v) < 10.0f)
    {
        // E.g. a fine step of 1/10 becomes 1/100 for values between -10 and 10.
        step.denominator *= 10;
    }

    return step;
}

QNTStepFraction powerOfTwoNear (float v)
{
    // v = 3 gives log2 1.58, e = 2 and a step of 4; v = 0.3 gives -1.74, e = -2 and a step of 1/4;
    // the shift is capped at 30 to stay inside int32_t.
    const auto e = static_cast<int> (roundHalfAwayFromZero (std::log2 (v)));

    if (e >= 0)
        return {int32_t (1) << std::min (e, 30), 1};

    return {1, int32_t (1) << std::min (-e, 30)};
}

float onGrid (QNTStepFraction step, float v)
{
    const auto n = static_cast<float> (step.numerator);
    const auto d = static_cast<float> (step.denominator);
    // k is the index of the nearest grid point k*n/d; k*n is formed in double before the division
    // by d.
    const auto k = roundHalfAwayFromZero ((d * v) / n);
    return static_cast<float> (static_cast<double> (k) * static_cast<double> (n) + 0.0) / d;
}
} // namespace

QNTStepFraction parameterStepFraction (unsigned index, int mode, float real)
{
    if (index >= QNT0007ParameterSpecs::count)
        return {1, 1};

    const auto& row = QNT0007ParameterSpecs::rows[index];
    const auto fine = fineFraction (row, real);

    if (mode != 1 && mode != 2)
        return fine;

    auto step = mode == 1 ? row.mediumStep : row.coarseStep;

    // Only a medium or coarse step of exactly one unit is replaced, and only for positive finite
    // values, where log2 is defined.
    if (row.powerOfTwoSteps && step.numerator == step.denominator && real > 0.0f && std::isfinite (real))
        step = powerOfTwoNear (real);

    if ((row.logarithmic || row.finerBelowOne) && std::abs (real) < 1.0f)
        step.denominator *= 10;

    // The fine step is a floor: a coarse 1/100 against a fine 1/10 gives 1/10.
    return finerThan (step, fine) ? fine : step;
}

QNTStepFraction parameterStepIncrement (unsigned index, bool upward, float real)
{
    const auto here = parameterStepFraction (index, 0, real);
    const auto size = static_cast<float> (here.numerator) / static_cast<float> (here.denominator);
    // At 10 going down on a row with a finer step below 10, here is 1/10 and beyond (at 9.9) is
    // 1/100, so the smaller step is taken.
    const auto beyond = parameterStepFraction (index, 0, upward ? real + size : real - size);
    return finerThan (beyond, here) ? beyond : here;
}

float quantiseParameterValue (unsigned index, int mode, float real)
{
    if (index >= QNT0007ParameterSpecs::count)
        return 0.0f;

    if (mode != 1 && mode != 2)
        return quantiseParameterValue (index, real);

    const auto& row = QNT0007ParameterSpecs::rows[index];

    // Handled before rounding because std::clamp passes a NaN through unchanged.
    if (std::isnan (real))
        return row.minimum;

    auto q = onGrid (parameterStepFraction (index, mode, real), real);

    if (mode == 2)
    {
        const auto& snaps = QNTControlTable::descriptor (index).preferredValues;

        if (!snaps.empty())
        {
            // The nearest snap point; on a tie the upper one.
            const auto above = std::lower_bound (snaps.begin(), snaps.end(), real);

            // lower_bound needs the snap list sorted ascending. With snaps {0, 6, 12} and real 3,
            // above is 6; the distances are 3 and 3, so the tie goes to 6.
            if (above == snaps.end())
                q = snaps.back();
            else if (above == snaps.begin())
                q = *above;
            else
                q = (*above - real) <= (real - *(above - 1)) ? *above : *(above - 1);
        }
    }

    // Taking min and max of the bounds keeps std::clamp's lower bound at or below its upper bound,
    // even for rows whose minimum exceeds their maximum.
    return std::clamp (q, std::min (row.minimum, row.maximum), std::max (row.minimum, row.maximum));
}

float quantiseNormalisedValue (unsigned index, int mode, float normalised)
{
    return normaliseParameter (index, quantiseParameterValue (index, mode, denormaliseParameter (index, normalised)));
}
