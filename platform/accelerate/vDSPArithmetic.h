#pragma once

// Our stand-ins for the element-wise vDSP arithmetic routines. Each input comes with its stride,
// scalars by address, then the output with its stride and the element count. Element i is read at
// p[i * stride] (a negative stride walks back from p). Every routine reads element i of its inputs
// before it writes element i of its output, in increasing i, so an output may be the very same
// array as an input. Each operation is one IEEE operation rounded by itself, in the order stated.
// No state, no allocation; any thread.

#include "vDSPTypes.h"

/** C[i] = A[i] + B[i]. */
void vDSP_vadd (const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC,
                vDSP_Length N);
void vDSP_vaddD (const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC,
                 vDSP_Length N);

/** C[i] = A[i] + B[i] on signed 32-bit integers, wrapping on overflow. */
void vDSP_vaddi (const int* A, vDSP_Stride IA, const int* B, vDSP_Stride IB, int* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = A[i] / B[i]: the divisor array B comes first. */
void vDSP_vdiv (const float* B, vDSP_Stride IB, const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC,
                vDSP_Length N);
void vDSP_vdivD (const double* B, vDSP_Stride IB, const double* A, vDSP_Stride IA, double* C, vDSP_Stride IC,
                 vDSP_Length N);

/** C[i] = A[i] / *B, one true division per element. */
void vDSP_vsdiv (const float* A, vDSP_Stride IA, const float* B, float* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vsdivD (const double* A, vDSP_Stride IA, const double* B, double* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = -A[i]: only the sign bit changes, so zeros, NaNs and denormals keep their bits otherwise. */
void vDSP_vneg (const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vnegD (const double* A, vDSP_Stride IA, double* C, vDSP_Stride IC, vDSP_Length N);

/** C[i] = |A[i]|: only the sign bit is cleared. */
void vDSP_vabs (const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N);
void vDSP_vabsD (const double* A, vDSP_Stride IA, double* C, vDSP_Stride IC, vDSP_Length N);

/** D[i] = A[i] * *B + *C, the product rounded before the sum. */
void vDSP_vsmsa (const float* A, vDSP_Stride IA, const float* B, const float* C, float* D, vDSP_Stride ID,
                 vDSP_Length N);
void vDSP_vsmsaD (const double* A, vDSP_Stride IA, const double* B, const double* C, double* D, vDSP_Stride ID,
                  vDSP_Length N);

/** D[i] = (A[i] + B[i]) * *C, the sum rounded before the product. */
void vDSP_vasm (const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, float* D,
                vDSP_Stride ID, vDSP_Length N);
void vDSP_vasmD (const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, const double* C, double* D,
                 vDSP_Stride ID, vDSP_Length N);

/** D[i] = A[i] * B[i] - C[i], the product rounded before the difference. */
void vDSP_vmsb (const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, vDSP_Stride IC,
                float* D, vDSP_Stride ID, vDSP_Length N);
void vDSP_vmsbD (const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, const double* C, vDSP_Stride IC,
                 double* D, vDSP_Stride ID, vDSP_Length N);
