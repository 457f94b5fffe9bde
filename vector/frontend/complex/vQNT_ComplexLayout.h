#pragma once

// Front end of the complex layouts and polar conversions: float and double overloads of one name
// each (the Fast forms are float only). vComplexToReal forwards to the process-wide vector object;
// the others go through our Accelerate layer, then the object's in-place vMul where a magnitude
// scales a unit vector. Any thread; the vector holder must be filled. Counts are elements (complex
// elements where the data are complex).

#include "vector/QNTComplex.h"

/** Interleaved (re, im, re, im, ...) to split: real[i] = in[2i], imag[i] = in[2i + 1]. Values are
    copied bit for bit; the real output may be the interleaved input itself.
*/
void vQNT_vComplexToReal (const float* in, float* real, float* imag, unsigned int count);
void vQNT_vComplexToReal (const double* in, double* real, double* imag, unsigned int count);

/** As above, reading QNTComplex elements: real[i] = in[i].re, imag[i] = in[i].im. */
void vQNT_vComplexToReal (const QNTComplex<float>* in, float* real, float* imag, unsigned int count);
void vQNT_vComplexToReal (const QNTComplex<double>* in, double* real, double* imag, unsigned int count);

/** As above, into the two arrays that out names. */
void vQNT_vComplexToReal (const QNTComplex<float>* in, QNTSplitComplex<float>* out, unsigned int count);
void vQNT_vComplexToReal (const QNTComplex<double>* in, QNTSplitComplex<double>* out, unsigned int count);

/** Split to interleaved: out[i] = { real[i], imag[i] }. */
void vQNT_vRealToComplex (const float* real, const float* imag, QNTComplex<float>* out, unsigned int count);
void vQNT_vRealToComplex (const double* real, const double* imag, QNTComplex<double>* out, unsigned int count);

/** out[i] = sqrt (a[i]^2 + b[i]^2). */
void vQNT_vDist (const float* a, const float* b, float* out, unsigned int count);
void vQNT_vDist (const double* a, const double* b, double* out, unsigned int count);

/** Cartesian to polar: magnitude[i] = sqrt (x^2 + y^2), phase[i] = atan2 (y, x) in radians.
    The magnitude array may be the x or the y array; then x = y = 0 gives a phase of exactly 0.
*/
void vQNT_vCartToPolar (const float* x, const float* y, float* magnitude, float* phase, unsigned int count);
void vQNT_vCartToPolar (const double* x, const double* y, double* magnitude, double* phase, unsigned int count);

/** The same as vQNT_vCartToPolar. */
void vQNT_vCartToPolarFast (const float* x, const float* y, float* magnitude, float* phase, unsigned int count);

/** Polar to Cartesian: x[i] = magnitude[i] cos (phase[i]), y[i] = magnitude[i] sin (phase[i]).
    x and y must be two different arrays, and neither may be the magnitude array.
*/
void vQNT_vPolarToCart (const float* magnitude, const float* phase, float* x, float* y, unsigned int count);
void vQNT_vPolarToCart (const double* magnitude, const double* phase, double* x, double* y, unsigned int count);

/** The same as vQNT_vPolarToCart. */
void vQNT_vRect (const float* magnitude, const float* phase, float* x, float* y, unsigned int count);
void vQNT_vRect (const double* magnitude, const double* phase, double* x, double* y, unsigned int count);

/** The same as vQNT_vPolarToCart. */
void vQNT_vRectFast (const float* magnitude, const float* phase, float* x, float* y, unsigned int count);

/** e^(real + i imag): outReal = e^real cos (imag), outImag = e^real sin (imag); scratch keeps
    e^real. The imaginary input must not be the scratch array; the three outputs must differ.
*/
void vQNT_vExpComplex (const float* real, const float* imag, float* scratch, float* outReal, float* outImag,
                       unsigned int count);
void vQNT_vExpComplex (const double* real, const double* imag, double* scratch, double* outReal, double* outImag,
                       unsigned int count);
