#pragma once

// Our stand-ins for the vDSP routines that convert between element types, fill and clear.
// Arguments: the source with its stride, the destination with its stride, the element count;
// element i lives at p[i * stride]. Elements are handled in increasing index. No state, no
// allocation; any thread.
//
// Float-to-integer conversions either truncate toward zero (vfix*) or round to the nearest
// integer with halfway cases away from zero (vfixr*). A value beyond the integer type's range
// gives the nearest limit of that range and a NaN gives 0, so no input is undefined.

#include "vDSPTypes.h"

/** C[i] = A[i] converted to float (rounded by the calling thread's rounding mode above 2^24). */
void vDSP_vflt32 (const int* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N);
/** C[i] = A[i] converted to double (exact). */
void vDSP_vflt32D (const int* A, vDSP_Stride IA, double* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = A[i] truncated toward zero to a signed 32-bit integer. */
void vDSP_vfix32 (const float* A, vDSP_Stride IA, int* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vfix32D (const double* A, vDSP_Stride IA, int* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = A[i] rounded to the nearest signed 32-bit integer. */
void vDSP_vfixr32 (const float* A, vDSP_Stride IA, int* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vfixr32D (const double* A, vDSP_Stride IA, int* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = A[i] truncated toward zero to a signed 16-bit integer. */
void vDSP_vfix16 (const float* A, vDSP_Stride IA, short* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vfix16D (const double* A, vDSP_Stride IA, short* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = A[i] rounded to the nearest signed 16-bit integer. */
void vDSP_vfixr16 (const float* A, vDSP_Stride IA, short* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vfixr16D (const double* A, vDSP_Stride IA, short* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = A[i] widened to double (exact). */
void vDSP_vspdp (const float* A, vDSP_Stride IA, double* C, vDSP_Stride IC, vDSP_Length N);
/** C[i] = A[i] narrowed to float (rounded by the calling thread's rounding mode). */
void vDSP_vdpsp (const double* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = +0. */
void vDSP_vclr (float* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vclrD (double* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = *A. */
void vDSP_vfilli (const int* A, int* C, vDSP_Stride IC, vDSP_Length N);
