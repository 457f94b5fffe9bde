#pragma once

#include <cstdint>

/** A step size as an exact fraction, numerator over denominator, in the parameter's real unit.

    Kept as a fraction rather than a float so that the quantiser can divide by the denominator and
    reproduce values such as 0.1 with single-precision rounding identical on every platform.
*/
struct QNTStepFraction
{
    /** Step numerator; with a denominator of 1 it is the step itself. */
    int32_t numerator = 1;

    /** Step denominator; never zero. */
    int32_t denominator = 1;

    /** True when both parts are equal. */
    constexpr bool operator== (const QNTStepFraction&) const = default;
};

/** The compact numeric row of one parameter: its range, default and steps.

    The audio side needs only these numbers, so the product hands the DSP an array of these rows
    (one per parameter, indexed by parameter index) instead of its full parameter descriptors.
    Rows are constant once built at load and may be read from any thread.
*/
struct QNTParameterSpec
{
    /** Parameter index, equal to the row's position in its table. */
    int32_t index = 0;

    /** Lowest real value, in the parameter's unit. */
    float minimum = 0.0f;

    /** Highest real value, in the parameter's unit. */
    float maximum = 1.0f;

    /** Default real value; a DSP instance starts every parameter at it. */
    float defaultValue = 0.0f;

    /** The quantisation and display step. */
    QNTStepFraction fineStep;

    /** The large step. */
    QNTStepFraction coarseStep;

    /** The step between the fine and the coarse one. */
    QNTStepFraction mediumStep;

    /** The step numerator grows with the magnitude of the value: x 10^max (floor (log10 v) - 2, 0). */
    bool logarithmicStep = false;

    /** Suppresses the logarithmicStep rule so that the finerStep rule applies instead. */
    bool secondStepFlag = false;

    /** The step denominator is multiplied by 10 for values below 10 in magnitude. */
    bool finerStep = false;

    /** When positive, narrows the quantiser's bounds; -1 when unused. */
    float divisor = -1.0f;

    /** The parameter id (its first short id), a static string. */
    const char* id = "";

    /** The parameter is normalised logarithmically; controls make coarse and medium steps finer below 1. */
    bool logarithmic = false;

    /** A unit coarse or medium step becomes the power of two nearest to the value. */
    bool powerOfTwoSteps = false;

    /** Same effect on the control steps as logarithmic. */
    bool finerBelowOne = false;
};
