#pragma once

// Front end of polynomial evaluation and interpolation at fractional positions. No state, no
// allocation, no lock; any thread. Only vQNT_vInterp throws, for an unknown type, before writing.

/** C[n] = B[0] * x^(P-1) + ... + B[P-1] at x = A[n], summed from the constant term up. C may be A.
    With P = 0 every result is +0.
*/
void vQNT_vPoly (const float* A, const float* B, unsigned int P, float* C, unsigned int N);
void vQNT_vPoly (const double* A, const double* B, unsigned int P, double* C, unsigned int N);

/** C[n] = the table A read at position B[n]: linearly for type 0, through the parabola of three
    neighbouring entries for type 1. Positions lie from 0 to the table's last index. Any other type
    throws std::runtime_error ("vQNT_vInterp: Unsupported Type").
*/
void vQNT_vInterp (const float* A, const float* B, float* C, unsigned int N, int type);
void vQNT_vInterp (const double* A, const double* B, double* C, unsigned int N, int type);

/** C[n] = A[trunc (B[n])], the positions being valid indices of A. */
void vQNT_vIndex (const float* A, const float* B, float* C, unsigned int N);
void vQNT_vIndex (const double* A, const double* B, double* C, unsigned int N);
