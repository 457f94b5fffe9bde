#pragma once

/** The product's per-parameter value formulas, between the host's normalised 0..1 values and the
    real values in each parameter's unit (dB, %, Hz, multiplier, choice index).

    All three are pure single-precision functions of (parameter index, value): no allocation, no
    locks, safe on the audio thread. The DSP takes quantiseParameterValue as its value transform and
    normaliseParameter as its inverse.
*/

/** Real value to normalised value; 0 for an index above 21. Does not clamp. Logarithmic
    parameters (time constants, sidechain filter) give NaN or infinities for values <= 0. */
float normaliseParameter (unsigned index, float real);

/** Normalised value to real value; 0 for an index above 21. Does not clamp. */
float denormaliseParameter (unsigned index, float normalised);

/** The real value snapped to the parameter's fine step and limited to its range; a bound is
    returned exactly. NaN gives the lower bound. Callers check the index is 0..21; a larger
    one gives 0 rather than reading beyond the table. */
float quantiseParameterValue (unsigned index, float real);
