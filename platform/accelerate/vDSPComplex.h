#pragma once

// Our stand-ins for the complex-data routines of Apple's vDSP that the vector library calls:
// moving between interleaved and split layouts, the complex product and magnitudes.
// Plain loops over the caller's arrays; no allocation, no state, callable from any thread.

#include "platform/accelerate/vDSPTypes.h"

/** Split complex float data: the array of real parts, then the array of imaginary parts.
    Owns nothing; the caller keeps both arrays alive.
*/
struct vDSPSplitComplex
{
    float* realp;
    float* imagp;
};

/** Split complex double data: the array of real parts, then the array of imaginary parts. */
struct vDSPSplitComplexD
{
    double* realp;
    double* imagp;
};

/** Interleaved to split: Z.realp[m * strideZ] = C[m * strideC], Z.imagp[m * strideZ] = C[m * strideC + 1]
    for m below n. strideC counts floats (2 for packed pairs), strideZ counts split elements.
*/
void vDSP_ctoz (const float* C, vDSP_Stride strideC, const vDSPSplitComplex* Z, vDSP_Stride strideZ, vDSP_Length n);
void vDSP_ctozD (const double* C, vDSP_Stride strideC, const vDSPSplitComplexD* Z, vDSP_Stride strideZ, vDSP_Length n);

/** Split to interleaved: C[m * strideC] = Z.realp[m * strideZ], C[m * strideC + 1] = Z.imagp[m * strideZ]. */
void vDSP_ztoc (const vDSPSplitComplex* Z, vDSP_Stride strideZ, float* C, vDSP_Stride strideC, vDSP_Length n);
void vDSP_ztocD (const vDSPSplitComplexD* Z, vDSP_Stride strideZ, double* C, vDSP_Stride strideC, vDSP_Length n);

/** Element-wise complex product into the arrays that C names: C = A * B, or conj(A) * B when
    conjugate is negative. Each element's real part is aR*bR - aI*bI and its imaginary part
    aR*bI + aI*bR, every product and sum rounded by itself. C may name the arrays of A or B.
*/
void vDSP_zvmul (const vDSPSplitComplex* A, vDSP_Stride strideA, const vDSPSplitComplex* B, vDSP_Stride strideB,
                 const vDSPSplitComplex* C, vDSP_Stride strideC, vDSP_Length n, int conjugate);
void vDSP_zvmulD (const vDSPSplitComplexD* A, vDSP_Stride strideA, const vDSPSplitComplexD* B, vDSP_Stride strideB,
                  const vDSPSplitComplexD* C, vDSP_Stride strideC, vDSP_Length n, int conjugate);

/** Magnitudes: C[k] = sqrt (re[k]^2 + im[k]^2), squared, summed and rooted in the data's precision. */
void vDSP_zvabs (const vDSPSplitComplex* A, vDSP_Stride strideA, float* C, vDSP_Stride strideC, vDSP_Length n);
void vDSP_zvabsD (const vDSPSplitComplexD* A, vDSP_Stride strideA, double* C, vDSP_Stride strideC, vDSP_Length n);

/** Euclidean distance: C[k] = sqrt (A[k]^2 + B[k]^2), in the data's precision. C may be A or B. */
void vDSP_vdist (const float* A, vDSP_Stride strideA, const float* B, vDSP_Stride strideB, float* C,
                 vDSP_Stride strideC, vDSP_Length n);
void vDSP_vdistD (const double* A, vDSP_Stride strideA, const double* B, vDSP_Stride strideB, double* C,
                  vDSP_Stride strideC, vDSP_Length n);
