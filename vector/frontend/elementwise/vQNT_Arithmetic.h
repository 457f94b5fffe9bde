#pragma once

// Front end of the element-wise arithmetic: float and double overloads of one name each. Most
// forward to the process-wide vector object; division, negation, absolute value, the int sum and
// the strided sum go through our Accelerate layer. An output may be the very same array as an
// input. Any thread; the vector holder must be filled.

/** b[i] = a[i] + b[i]. */
void vQNT_vAdd (const float* a, float* b, unsigned int n);
void vQNT_vAdd (const double* a, double* b, unsigned int n);
/** out[i] = a[i] + b[i]. */
void vQNT_vAdd (const float* a, const float* b, float* out, unsigned int n);
void vQNT_vAdd (const double* a, const double* b, double* out, unsigned int n);
/** out[i] = a[i] + b[i] on signed 32-bit integers. */
void vQNT_vAdd (const int* a, const int* b, int* out, unsigned int n);
/** out[i * sout] = a[i * sa] + b[i * sb]; strides count elements and may be negative. */
void vQNT_vAdd (const float* a, int sa, const float* b, int sb, float* out, int sout, unsigned int n);
void vQNT_vAdd (const double* a, int sa, const double* b, int sb, double* out, int sout, unsigned int n);

/** out[i] = a[i] - b[i]. */
void vQNT_vSub (const float* a, const float* b, float* out, unsigned int n);
void vQNT_vSub (const double* a, const double* b, double* out, unsigned int n);

/** b[i] = a[i] * b[i]. */
void vQNT_vMul (const float* a, float* b, unsigned int n);
void vQNT_vMul (const double* a, double* b, unsigned int n);
/** out[i] = a[i] * b[i]. */
void vQNT_vMul (const float* a, const float* b, float* out, unsigned int n);
void vQNT_vMul (const double* a, const double* b, double* out, unsigned int n);
/** out[i] = a[i] * b[i] computed in the factor's type, then truncated toward zero (NaN or out of range: INT_MIN). */
void vQNT_vMul (const int* a, const float* b, int* out, unsigned int n);
void vQNT_vMul (const int* a, const double* b, int* out, unsigned int n);

/** out[i] = a[i] / b[i]; out may be a (in place). */
void vQNT_vDiv (const float* a, const float* b, float* out, unsigned int n);
void vQNT_vDiv (const double* a, const double* b, double* out, unsigned int n);

/** out[i] = -a[i] (sign bit flipped). */
void vQNT_vNeg (const float* a, float* out, unsigned int n);
void vQNT_vNeg (const double* a, double* out, unsigned int n);

/** out[i] = |a[i]| (sign bit cleared). */
void vQNT_vAbs (const float* a, float* out, unsigned int n);
void vQNT_vAbs (const double* a, double* out, unsigned int n);

/** out[i] = 1 / a[i], a true division. */
void vQNT_vRec (const float* a, float* out, unsigned int n);
void vQNT_vRec (const double* a, double* out, unsigned int n);

/** a[i] = a[i] * a[i]. */
void vQNT_vSq (float* a, unsigned int n);
void vQNT_vSq (double* a, unsigned int n);
/** out[i] = a[i] * a[i]. */
void vQNT_vSq (const float* a, float* out, unsigned int n);
void vQNT_vSq (const double* a, double* out, unsigned int n);
