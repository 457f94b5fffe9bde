/*
 * Implements the scalar-and-vector front end. Most overloads forward to vQNT_simd. Division by a
 * scalar, the scalar multiply-then-add and the add-then-scale go to vDSP instead, and because vDSP
 * takes each scalar by address, the by-value parameters s and t supply those addresses.
 */
#include "vQNT_ScalarVector.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "vector/QNTSIMDChoice.h"

void vQNT_vsAdd (const float* a, float s, float* out, unsigned int n) { vQNT_simd->vsAdd (a, s, out, n); }
void vQNT_vsAdd (const double* a, double s, double* out, unsigned int n) { vQNT_simd->vsAdd (a, s, out, n); }
// The int overload also goes through vQNT_simd, unlike the int form of vQNT_vAdd, which calls
// vDSP_vaddi.
void vQNT_vsAdd (const int* a, int s, int* out, unsigned int n) { vQNT_simd->vsAdd (a, s, out, n); }

void vQNT_vsMul (const float* a, float s, float* out, unsigned int n) { vQNT_simd->vsMul (a, s, out, n); }
void vQNT_vsMul (const double* a, double s, double* out, unsigned int n) { vQNT_simd->vsMul (a, s, out, n); }
void vQNT_vsMul (const int* a, int s, int* out, unsigned int n) { vQNT_simd->vsMul (a, s, out, n); }

// out[i] = a[i] / s, so a = {6, 9} and s = 3 give {2, 3}.
void vQNT_vsDiv (const float* a, float s, float* out, unsigned int n) { vDSP_vsdiv (a, 1, &s, out, 1, n); }
void vQNT_vsDiv (const double* a, double s, double* out, unsigned int n) { vDSP_vsdivD (a, 1, &s, out, 1, n); }

void vQNT_svDiv (float s, const float* a, float* out, unsigned int n) { vQNT_simd->svDiv (s, a, out, n); }
void vQNT_svDiv (double s, const double* a, double* out, unsigned int n) { vQNT_simd->svDiv (s, a, out, n); }

void vQNT_vsMulAdd (const float* a, float s, const float* b, float* out, unsigned int n)
{
    vQNT_simd->vsMulAdd (a, s, b, out, n);
}

void vQNT_vsMulAdd (const double* a, double s, const double* b, double* out, unsigned int n)
{
    vQNT_simd->vsMulAdd (a, s, b, out, n);
}

// vDSP_vsmsa gives out[i] = a[i] * s + t, so a = 2, s = 3, t = 1 gives 7.
void vQNT_vsMulsAdd (const float* a, float s, float t, float* out, unsigned int n)
{
    vDSP_vsmsa (a, 1, &s, &t, out, 1, n);
}

void vQNT_vsMulsAdd (const double* a, double s, double t, double* out, unsigned int n)
{
    vDSP_vsmsaD (a, 1, &s, &t, out, 1, n);
}

void vQNT_vsMulsMulAdd (const float* a, float s, const float* b, float t, float* out, unsigned int n)
{
    vQNT_simd->vsMulsMulAdd (a, s, b, t, out, n);
}

void vQNT_vsMulsMulAdd (const double* a, double s, const double* b, double t, double* out, unsigned int n)
{
    vQNT_simd->vsMulsMulAdd (a, s, b, t, out, n);
}

// Both specializations of the no-argument template return true, for float and for double alike.
template <>
bool vQNT_vsMulsMulAdd<float>()
{
    return true;
}

template <>
bool vQNT_vsMulsMulAdd<double>()
{
    return true;
}

void vQNT_vSubsMul (const float* a, const float* b, float s, float* out, unsigned int n)
{
    vQNT_simd->vSubsMul (a, b, s, out, n);
}

void vQNT_vSubsMul (const double* a, const double* b, double s, double* out, unsigned int n)
{
    vQNT_simd->vSubsMul (a, b, s, out, n);
}

// vDSP_vasm gives out[i] = (a[i] + b[i]) * s, so a = 1, b = 2, s = 4 gives 12.
void vQNT_vAddsMul (const float* a, const float* b, float s, float* out, unsigned int n)
{
    vDSP_vasm (a, 1, b, 1, &s, out, 1, n);
}

void vQNT_vAddsMul (const double* a, const double* b, double s, double* out, unsigned int n)
{
    vDSP_vasmD (a, 1, b, 1, &s, out, 1, n);
}
