/*
 * Implements the float and double forms of division by a scalar, scale-plus-constant and
 * sum-then-scale, each as a single vDSP call with stride 1 on every array. It also marks float and
 * double as having the two-scale sum.
 */
#include "vQNT_ScalarVector.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "vector/QNTSIMDChoice.h"

#define QNT_SIMD_FORWARDS_ScalarVector QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

// vDSP takes each scalar operand by address, so the by-value parameter s is passed as &s; the same
// holds for s and t in the calls below.
void vQNT_vsDiv (const float* a, float s, float* out, unsigned int n) { vDSP_vsdiv (a, 1, &s, out, 1, n); }
void vQNT_vsDiv (const double* a, double s, double* out, unsigned int n) { vDSP_vsdivD (a, 1, &s, out, 1, n); }

void vQNT_vsMulsAdd (const float* a, float s, float t, float* out, unsigned int n)
{
    vDSP_vsmsa (a, 1, &s, &t, out, 1, n);
}

void vQNT_vsMulsAdd (const double* a, double s, double t, double* out, unsigned int n)
{
    vDSP_vsmsaD (a, 1, &s, &t, out, 1, n);
}

template <> bool vQNT_vsMulsMulAdd<float>() { return true; }

template <> bool vQNT_vsMulsMulAdd<double>() { return true; }

void vQNT_vAddsMul (const float* a, const float* b, float s, float* out, unsigned int n)
{
    vDSP_vasm (a, 1, b, 1, &s, out, 1, n);
}

void vQNT_vAddsMul (const double* a, const double* b, double s, double* out, unsigned int n)
{
    vDSP_vasmD (a, 1, b, 1, &s, out, 1, n);
}
