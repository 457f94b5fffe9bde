#pragma once

// Our stand-ins for the vDSP sums and statistics. Each reads N elements of A at A[i * IA] and
// writes one value through C. Plain sums in index order starting from +0; no state, no
// allocation; any thread. With N = 0 the sum is +0 and the mean and root mean square are NaN.

#include "vDSPTypes.h"

/** *C = the sum of the N elements divided by N. */
void vDSP_meanv (const float* A, vDSP_Stride IA, float* C, vDSP_Length N);
void vDSP_meanvD (const double* A, vDSP_Stride IA, double* C, vDSP_Length N);

/** *C = the sum of the N elements. */
void vDSP_sve (const float* A, vDSP_Stride IA, float* C, vDSP_Length N);
void vDSP_sveD (const double* A, vDSP_Stride IA, double* C, vDSP_Length N);

/** *C = the square root of (the sum of squares divided by N). */
void vDSP_rmsqv (const float* A, vDSP_Stride IA, float* C, vDSP_Length N);
void vDSP_rmsqvD (const double* A, vDSP_Stride IA, double* C, vDSP_Length N);
