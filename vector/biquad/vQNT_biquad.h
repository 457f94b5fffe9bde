#pragma once

// Biquad cascades: the classes of vQNT_biquad and the front end over the cascade kernel.

#include "vector/biquad/Biquad.h"
#include "vector/biquad/Scalar.h"
#include "vector/biquad/Vectorized.h"

/** Filters count samples in place through numStages sections (six coefficients and two registers
    per stage, as in vQNT_biquad::Biquad). Does nothing when numStages is 0. No allocation; any
    thread, on caller-owned arrays.
*/
void vQNT_vBiquadProcess (float* samples, unsigned int count, const float* coefficients, float* delays,
                          unsigned int numStages);
void vQNT_vBiquadProcess (double* samples, unsigned int count, const double* coefficients, double* delays,
                          unsigned int numStages);
