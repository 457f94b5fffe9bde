/*
 * Implements the element-wise operations that go straight to vDSP rather than through the vector
 * object: the int sum, the strided sums, division, negation and absolute value. Each is a single
 * call, with unit strides except in the strided sums.
 */
#include "vQNT_Arithmetic.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "vector/QNTSIMDChoice.h"

#define QNT_SIMD_FORWARDS_Arithmetic QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

void vQNT_vAdd (const int* a, const int* b, int* out, unsigned int n) { vDSP_vaddi (a, 1, b, 1, out, 1, n); }

// Strides count elements and pass through unchanged, so a negative one walks its array backwards.
void vQNT_vAdd (const float* a, int sa, const float* b, int sb, float* out, int sout, unsigned int n)
{
    vDSP_vadd (a, sa, b, sb, out, sout, n);
}

void vQNT_vAdd (const double* a, int sa, const double* b, int sb, double* out, int sout, unsigned int n)
{
    vDSP_vaddD (a, sa, b, sb, out, sout, n);
}

// The divisor array goes first in the Accelerate call.
void vQNT_vDiv (const float* a, const float* b, float* out, unsigned int n) { vDSP_vdiv (b, 1, a, 1, out, 1, n); }
void vQNT_vDiv (const double* a, const double* b, double* out, unsigned int n) { vDSP_vdivD (b, 1, a, 1, out, 1, n); }

void vQNT_vNeg (const float* a, float* out, unsigned int n) { vDSP_vneg (a, 1, out, 1, n); }
void vQNT_vNeg (const double* a, double* out, unsigned int n) { vDSP_vnegD (a, 1, out, 1, n); }

void vQNT_vAbs (const float* a, float* out, unsigned int n) { vDSP_vabs (a, 1, out, 1, n); }
void vQNT_vAbs (const double* a, double* out, unsigned int n) { vDSP_vabsD (a, 1, out, 1, n); }
