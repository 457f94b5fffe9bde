#pragma once

// Our stand-ins for the vDSP convolution and reversal. Element i of an array is at p[i * stride];
// a negative stride walks back from p. Plain sums in tap order from +0, every product and sum
// rounded by itself. No state, no allocation; any thread.

#include "vDSPTypes.h"

/** C[n * IC] = sum over p < P of A[(n + p) * IA] * F[p * IF], for n < N. With a negative IF the
    pointer F names the filter's last tap and the filter is read backwards from it (convolution);
    with a positive one F names the first tap (correlation). C must not overlap A or F.
*/
void vDSP_conv (const float* A, vDSP_Stride IA, const float* F, vDSP_Stride IF, float* C, vDSP_Stride IC, vDSP_Length N,
                vDSP_Length P);
void vDSP_convD (const double* A, vDSP_Stride IA, const double* F, vDSP_Stride IF, double* C, vDSP_Stride IC,
                 vDSP_Length N, vDSP_Length P);

/** Reverses the order of the N elements C[0], C[IC], ..., C[(N - 1) * IC] in place. */
void vDSP_vrvrs (float* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vrvrsD (double* C, vDSP_Stride IC, vDSP_Length N);
