#pragma once

// Front end of the scalar-vector arithmetic: float and double overloads of one name each (plus
// int for vsAdd and vsMul). Most forward to the process-wide vector object; vsDiv, vsMulsAdd and
// vAddsMul go through our Accelerate layer. Every step rounds by itself in the order shown. An
// output may be the very same array as an input. Any thread; the vector holder must be filled.

/** out[i] = a[i] + s (int: wrapping). */
void vQNT_vsAdd (const float* a, float s, float* out, unsigned int n);
void vQNT_vsAdd (const double* a, double s, double* out, unsigned int n);
void vQNT_vsAdd (const int* a, int s, int* out, unsigned int n);

/** out[i] = a[i] * s (int: the low 32 bits of the product). */
void vQNT_vsMul (const float* a, float s, float* out, unsigned int n);
void vQNT_vsMul (const double* a, double s, double* out, unsigned int n);
void vQNT_vsMul (const int* a, int s, int* out, unsigned int n);

/** out[i] = a[i] / s, one true division per element. */
void vQNT_vsDiv (const float* a, float s, float* out, unsigned int n);
void vQNT_vsDiv (const double* a, double s, double* out, unsigned int n);

/** out[i] = s / a[i]. */
void vQNT_svDiv (float s, const float* a, float* out, unsigned int n);
void vQNT_svDiv (double s, const double* a, double* out, unsigned int n);

/** out[i] = (a[i] * s) + b[i]. */
void vQNT_vsMulAdd (const float* a, float s, const float* b, float* out, unsigned int n);
void vQNT_vsMulAdd (const double* a, double s, const double* b, double* out, unsigned int n);

/** out[i] = (a[i] * s) + t. */
void vQNT_vsMulsAdd (const float* a, float s, float t, float* out, unsigned int n);
void vQNT_vsMulsAdd (const double* a, double s, double t, double* out, unsigned int n);

/** out[i] = (a[i] * s) + (b[i] * t). */
void vQNT_vsMulsMulAdd (const float* a, float s, const float* b, float t, float* out, unsigned int n);
void vQNT_vsMulsMulAdd (const double* a, double s, const double* b, double t, double* out, unsigned int n);

/** True for float and double: the two-scale sum above exists for that type. */
template <typename T> bool vQNT_vsMulsMulAdd();
template <> bool vQNT_vsMulsMulAdd<float>();
template <> bool vQNT_vsMulsMulAdd<double>();

/** out[i] = (a[i] - b[i]) * s. */
void vQNT_vSubsMul (const float* a, const float* b, float s, float* out, unsigned int n);
void vQNT_vSubsMul (const double* a, const double* b, double s, double* out, unsigned int n);

/** out[i] = (a[i] + b[i]) * s. */
void vQNT_vAddsMul (const float* a, const float* b, float s, float* out, unsigned int n);
void vQNT_vAddsMul (const double* a, const double* b, double s, double* out, unsigned int n);
