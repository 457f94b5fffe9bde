#pragma once

// Our stand-ins for vDSP's ramps, fractional parts and Hann window. Plain loops; vDSP_vfrac may be
// given the same array as input and output. No state, any thread.

#include "vDSPTypes.h"

/** c[k] = *first + k * *step for k below n, k converted to the element type. */
void vDSP_vramp (const float* first, const float* step, float* c, vDSP_Stride ic, vDSP_Length n);
void vDSP_vrampD (const double* first, const double* step, double* c, vDSP_Stride ic, vDSP_Length n);

/** c[k] = a[k] - trunc (a[k]): the fractional part with the sign of a[k] (-2 gives +0). */
void vDSP_vfrac (const float* a, vDSP_Stride ia, float* c, vDSP_Stride ic, vDSP_Length n);
void vDSP_vfracD (const double* a, vDSP_Stride ia, double* c, vDSP_Stride ic, vDSP_Length n);

/** Writes the full, periodic Hann window of length n: c[i] = 0.5 * (1 - cos (2 pi i / n)), so c[0]
    is 0 and the peak 1 falls at n / 2. Only the plain form (flag 0) exists; the flag is accepted for
    the call's shape and ignored. */
void vDSP_hann_window (float* c, vDSP_Length n, int flag);
void vDSP_hann_windowD (double* c, vDSP_Length n, int flag);
