#pragma once

#include "dsp/host/QNTParameterRow.h"

/** The three step sizes the controls edit a parameter with: mode 0 fine (the display
    quantisation), 1 medium, 2 coarse.

    Pure functions of (parameter index, mode, value) over the product's compact rows; the coarse
    mode snaps to the parameter's snap list where it has one (read through QNTControlTable). No
    allocation or locks; any thread. An index above 21 gives 0 (values) or a unit step (fractions).
*/

/** The step of a mode at a real value, as a fraction n / d. Fine steps follow the row's
    quantisation rules; coarse and medium steps of logarithmic rows are ten times finer below 1 in
    magnitude, but never finer than the fine step. Modes outside 0..2 count as 0. */
QNTStepFraction parameterStepFraction (unsigned index, int mode, float real);

/** One fine step from a real value towards the given direction: where the fine step changes
    size at the value (a decade, or 10 for rows with a finer step below it), the smaller one, so
    that a step never jumps over a finer grid point. */
QNTStepFraction parameterStepIncrement (unsigned index, bool upward, float real);

/** The real value rounded (half away from zero) to the grid of a mode and limited to the range;
    mode 0 is exactly the display quantisation (quantiseParameterValue of one argument), mode 2
    with a snap list gives the nearest snap point (the upper one on a tie). NaN gives the minimum. */
float quantiseParameterValue (unsigned index, int mode, float real);

/** quantiseParameterValue of a normalised value: denormalise, quantise, normalise. */
float quantiseNormalisedValue (unsigned index, int mode, float normalised);
