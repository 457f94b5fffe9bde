#pragma once

// Our stand-ins for the element-wise vForce routines: one C library call per element, in
// increasing index. Every routine reads element i of its inputs before it writes element i of
// its outputs, so any output may be the very same array as any input. The count is passed by
// address, as a 32-bit integer; a count of 0 or less touches nothing. Any thread, no state.
//
// Rounding to the nearest integer (vvnintf, vvnint) breaks ties to the even integer, whatever the
// calling thread's rounding mode: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0.

/** z[i] = e^x[i]. */
void vvexpf (float* z, const float* x, const int* n);
void vvexp (double* z, const double* x, const int* n);

/** z[i] = ln x[i] (natural logarithm). */
void vvlogf (float* z, const float* x, const int* n);
void vvlog (double* z, const double* x, const int* n);

/** z[i] = sin x[i], x in radians. */
void vvsinf (float* z, const float* x, const int* n);
void vvsin (double* z, const double* x, const int* n);

/** z[i] = cos x[i], x in radians. */
void vvcosf (float* z, const float* x, const int* n);
void vvcos (double* z, const double* x, const int* n);

/** sine[i] = sin x[i] and cosine[i] = cos x[i]. */
void vvsincosf (float* sine, float* cosine, const float* x, const int* n);
void vvsincos (double* sine, double* cosine, const double* x, const int* n);

/** z[i] = atan x[i], in radians. */
void vvatanf (float* z, const float* x, const int* n);
void vvatan (double* z, const double* x, const int* n);

/** z[i] = atan2 (y[i], x[i]): the angle of the point (x[i], y[i]), in radians. */
void vvatan2f (float* z, const float* y, const float* x, const int* n);
void vvatan2 (double* z, const double* y, const double* x, const int* n);

/** z[i] = x[i] raised to y[i]: the exponent array comes first. */
void vvpowf (float* z, const float* y, const float* x, const int* n);
void vvpow (double* z, const double* y, const double* x, const int* n);

/** z[i] = square root of x[i]. */
void vvsqrtf (float* z, const float* x, const int* n);
void vvsqrt (double* z, const double* x, const int* n);

/** z[i] = 1 / square root of x[i], correctly rounded square root then one division. */
void vvrsqrtf (float* z, const float* x, const int* n);
void vvrsqrt (double* z, const double* x, const int* n);

/** z[i] = floor x[i], toward minus infinity. */
void vvfloorf (float* z, const float* x, const int* n);
void vvfloor (double* z, const double* x, const int* n);

/** z[i] = x[i] rounded to the nearest integer, ties to even (see above). */
void vvnintf (float* z, const float* x, const int* n);
void vvnint (double* z, const double* x, const int* n);

/** z[i] = the magnitude of y[i] with the sign bit of x[i]. */
void vvcopysignf (float* z, const float* y, const float* x, const int* n);
void vvcopysign (double* z, const double* y, const double* x, const int* n);
