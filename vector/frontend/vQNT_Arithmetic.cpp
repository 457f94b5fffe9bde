/*
 * Forwards each element-wise arithmetic entry point either to the implementation vQNT_simd points
 * at or straight to a unit-stride vDSP routine, and which path an operation takes is fixed per
 * overload here. The two-pointer vAdd and vMul forms update b in place. Only the strided vAdd
 * overloads pass caller strides on to vDSP.
 */
#include "vQNT_Arithmetic.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "vector/QNTSIMDChoice.h"

// In place: b[i] becomes a[i] + b[i], because b is both input and output.
void vQNT_vAdd (const float* a, float* b, unsigned int n) { vQNT_simd->vAdd (a, b, n); }
void vQNT_vAdd (const double* a, double* b, unsigned int n) { vQNT_simd->vAdd (a, b, n); }
void vQNT_vAdd (const float* a, const float* b, float* out, unsigned int n) { vQNT_simd->vAdd (a, b, out, n); }
void vQNT_vAdd (const double* a, const double* b, double* out, unsigned int n) { vQNT_simd->vAdd (a, b, out, n); }
// Integer addition does not go through vQNT_simd; it calls vDSP_vaddi.
void vQNT_vAdd (const int* a, const int* b, int* out, unsigned int n) { vDSP_vaddi (a, 1, b, 1, out, 1, n); }

// Strides are passed unchanged, so they count elements, not bytes, and n counts the elements
// written.
void vQNT_vAdd (const float* a, int sa, const float* b, int sb, float* out, int sout, unsigned int n)
{
    vDSP_vadd (a, sa, b, sb, out, sout, n);
}

void vQNT_vAdd (const double* a, int sa, const double* b, int sb, double* out, int sout, unsigned int n)
{
    vDSP_vaddD (a, sa, b, sb, out, sout, n);
}

void vQNT_vSub (const float* a, const float* b, float* out, unsigned int n) { vQNT_simd->vSub (a, b, out, n); }
void vQNT_vSub (const double* a, const double* b, double* out, unsigned int n) { vQNT_simd->vSub (a, b, out, n); }

void vQNT_vMul (const float* a, float* b, unsigned int n) { vQNT_simd->vMul (a, b, n); }
void vQNT_vMul (const double* a, double* b, unsigned int n) { vQNT_simd->vMul (a, b, n); }
void vQNT_vMul (const float* a, const float* b, float* out, unsigned int n) { vQNT_simd->vMul (a, b, out, n); }
void vQNT_vMul (const double* a, const double* b, double* out, unsigned int n) { vQNT_simd->vMul (a, b, out, n); }
void vQNT_vMul (const int* a, const float* b, int* out, unsigned int n) { vQNT_simd->vMul (a, b, out, n); }
void vQNT_vMul (const int* a, const double* b, int* out, unsigned int n) { vQNT_simd->vMul (a, b, out, n); }

// The divisor array goes first in the Accelerate call.
void vQNT_vDiv (const float* a, const float* b, float* out, unsigned int n) { vDSP_vdiv (b, 1, a, 1, out, 1, n); }
// The same swap as the float form: a = {6} and b = {3} give out = {2}, not 0.5.
void vQNT_vDiv (const double* a, const double* b, double* out, unsigned int n) { vDSP_vdivD (b, 1, a, 1, out, 1, n); }

void vQNT_vNeg (const float* a, float* out, unsigned int n) { vDSP_vneg (a, 1, out, 1, n); }
void vQNT_vNeg (const double* a, double* out, unsigned int n) { vDSP_vnegD (a, 1, out, 1, n); }

void vQNT_vAbs (const float* a, float* out, unsigned int n) { vDSP_vabs (a, 1, out, 1, n); }
void vQNT_vAbs (const double* a, double* out, unsigned int n) { vDSP_vabsD (a, 1, out, 1, n); }

// Reciprocal goes through vQNT_simd, while negation and absolute value above call vDSP.
void vQNT_vRec (const float* a, float* out, unsigned int n) { vQNT_simd->vRec (a, out, n); }
void vQNT_vRec (const double* a, double* out, unsigned int n) { vQNT_simd->vRec (a, out, n); }

void vQNT_vSq (float* a, unsigned int n) { vQNT_simd->vSq (a, n); }
void vQNT_vSq (double* a, unsigned int n) { vQNT_simd->vSq (a, n); }
void vQNT_vSq (const float* a, float* out, unsigned int n) { vQNT_simd->vSq (a, out, n); }
void vQNT_vSq (const double* a, double* out, unsigned int n) { vQNT_simd->vSq (a, out, n); }
