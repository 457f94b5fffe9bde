#pragma once

// Our stand-ins for the vDSP table lookups and interpolations. Positions and outputs are read and
// written at their strides (element i at p[i * stride]); tables are contiguous. Each element's
// inputs are read before its output is written, in increasing i, so an output may be an input
// array (never the table). Every operation is one IEEE operation rounded by itself, in the order
// stated. No state, no allocation; any thread.

#include "vDSPTypes.h"

/** D[i] = table C of M entries read at p = *S1 * A[i] + *S2: C[0] for p < 0; for 0 <= p < M - 1,
    with q = trunc (p) and f = p - q, (1 - f) * C[q] + f * C[q + 1]; otherwise C[M - 1], which covers
    p >= M - 1 and a NaN p (a NaN never becomes an index). M = 0 writes nothing.
*/
void vDSP_vtabi (const float* A, vDSP_Stride IA, const float* S1, const float* S2, const float* C, vDSP_Length M,
                 float* D, vDSP_Stride ID, vDSP_Length N);

/** C[i] = A[q] + f * (A[q + 1] - A[q]) with q = trunc (B[i]) and f = B[i] - q; positions are at least 0.
    A whole position (f = 0) gives A[q] and reads nothing after it, so the last entry of a table
    can be asked for. M, the table length, bounds the positions the caller may pass.
*/
void vDSP_vlint (const float* A, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC, vDSP_Length N,
                 vDSP_Length M);
void vDSP_vlintD (const double* A, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC, vDSP_Length N,
                  vDSP_Length M);

/** C[i] = A[b - 1] * (a^2 - a) / 2 + A[b] * (1 - a^2) + A[b + 1] * (a^2 + a) / 2, with
    b = max (trunc (B[i]), 1) and a = B[i] - b: the parabola through three neighbouring entries.
*/
void vDSP_vqint (const float* A, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC, vDSP_Length N,
                 vDSP_Length M);
void vDSP_vqintD (const double* A, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC, vDSP_Length N,
                  vDSP_Length M);

/** C[i] = A[trunc (B[i])], the positions being at least 0. */
void vDSP_vindex (const float* A, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vindexD (const double* A, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC, vDSP_Length N);

/** D[i] = A[i] + *C * (B[i] - A[i]): from A at weight 0 to B at weight 1. D may be A or B. */
void vDSP_vintb (const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, float* D,
                 vDSP_Stride ID, vDSP_Length N);
void vDSP_vintbD (const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, const double* C, double* D,
                  vDSP_Stride ID, vDSP_Length N);
