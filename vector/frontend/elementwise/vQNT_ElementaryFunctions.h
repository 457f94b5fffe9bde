#pragma once

// Elementary functions on arrays: trigonometry, the normalised sinc, periodic wave shapes of
// period 1, exponentials and logarithms, powers, roots, arctangents, an arctangent soft clipper,
// and decibel and degree conversions. Stateless; any thread. Counts are element counts; a count
// of 0 writes nothing. Every function except vQNT_vSincD may write over its first input; angles
// are in radians.

/** sin x. */
void vQNT_vSin (const float* in, float* out, unsigned int count);
void vQNT_vSin (const double* in, double* out, unsigned int count);

/** cos x. */
void vQNT_vCos (const float* in, float* out, unsigned int count);
void vQNT_vCos (const double* in, double* out, unsigned int count);

/** sin x into sine, cos x into cosine. */
void vQNT_vSinCos (const float* in, float* sine, float* cosine, unsigned int count);
void vQNT_vSinCos (const double* in, double* sine, double* cosine, unsigned int count);

/** out = sin (pi x) / (pi x), 1 where x is zero. x is left holding pi x (1 where x was zero);
    x and out must be different arrays. */
void vQNT_vSincD (float* x, float* out, unsigned int count);
void vQNT_vSincD (double* x, double* out, unsigned int count);

/** Raised cosine of period 1: 0.5 - 0.5 cos (2 pi x), 0 at integers, 1 halfway. */
void vQNT_vSineNorm (const float* in, float* out, unsigned int count);
void vQNT_vSineNorm (const double* in, double* out, unsigned int count);

/** Square wave of period 1: the nearest integer to frac (x + 0.25); 1 for x in (0.25, 0.75) modulo
    1 and 0 elsewhere when x + 0.25 >= 0, -1 instead of 1 below. Halves round to even. */
void vQNT_vSquareNorm (const float* in, float* out, unsigned int count);
void vQNT_vSquareNorm (const double* in, double* out, unsigned int count);

/** Square wave whose duty cycle follows bias[i]: the nearest integer to tri (x)^bias[i], tri the
    normalised triangle. The output must not be the bias array. */
void vQNT_vSquareNormBiased (const float* in, float* out, const float* bias, unsigned int count);
void vQNT_vSquareNormBiased (const double* in, double* out, const double* bias, unsigned int count);

/** e^x. */
void vQNT_vExp (const float* in, float* out, unsigned int count);
void vQNT_vExp (const double* in, double* out, unsigned int count);

/** 2^x, as exp (x ln 2). */
void vQNT_vExp2 (const float* in, float* out, unsigned int count);
void vQNT_vExp2 (const double* in, double* out, unsigned int count);

/** base^x, as exp (x ln base). */
void vQNT_vExpConstBase (float base, const float* in, float* out, unsigned int count);
void vQNT_vExpConstBase (double base, const double* in, double* out, unsigned int count);

/** ln x. */
void vQNT_vLog (const float* in, float* out, unsigned int count);
void vQNT_vLog (const double* in, double* out, unsigned int count);

/** log2 x, as ln x divided by ln 2. */
void vQNT_vLog2 (const float* in, float* out, unsigned int count);
void vQNT_vLog2 (const double* in, double* out, unsigned int count);

/** base[i]^exponent[i]. */
void vQNT_vPow (const float* base, const float* exponent, float* out, unsigned int count);
void vQNT_vPow (const double* base, const double* exponent, double* out, unsigned int count);

/** x^p: 1 everywhere for p = 0 (NaN inputs included), a copy for p = 1, else exp (p ln x), so a
    negative x gives NaN. */
void vQNT_vConstantPow (const float* in, float p, float* out, unsigned int count);
void vQNT_vConstantPow (const double* in, double p, double* out, unsigned int count);

/** Square root. */
void vQNT_vSqrt (const float* in, float* out, unsigned int count);
void vQNT_vSqrt (const double* in, double* out, unsigned int count);

/** 1 / square root. */
void vQNT_vInvSqrt (const float* in, float* out, unsigned int count);
void vQNT_vInvSqrt (const double* in, double* out, unsigned int count);

/** atan x. */
void vQNT_vAtan (const float* in, float* out, unsigned int count);
void vQNT_vAtan (const double* in, double* out, unsigned int count);

/** atan2 (y, x): the angle of the point (x, y); the y array comes first. */
void vQNT_vAtan2 (const float* y, const float* x, float* out, unsigned int count);
void vQNT_vAtan2 (const double* y, const double* x, double* out, unsigned int count);

/** Arctangent soft clipper: c atan (x / c) with c = limit 2 / pi; slope 1 at zero, tends to
    +-|limit|. */
void vQNT_vWaveshapeAtan (const double* in, double limit, double* out, unsigned int count);

/** Amplitude to decibels: 20 log10 x, with no floor (0 gives -inf). */
void vQNT_vAmpToDecibels (const float* in, float* out, unsigned int count);
void vQNT_vAmpToDecibels (const double* in, double* out, unsigned int count);

/** Decibels to amplitude: 10^(x / 20). */
void vQNT_vDecibelsToAmp (const float* in, float* out, unsigned int count);
void vQNT_vDecibelsToAmp (const double* in, double* out, unsigned int count);

/** Radians to degrees. */
void vQNT_vRad2Deg (const float* in, float* out, unsigned int count);
void vQNT_vRad2Deg (const double* in, double* out, unsigned int count);
