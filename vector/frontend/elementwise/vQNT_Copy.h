#pragma once

// Front end of copies, conversions, fills, clears and swaps. Block copies, moves and clears are
// single memory operations; fills and swaps of float and double forward to the process-wide vector
// object; strided copies and the int/short conversions go through our Accelerate layer.
// Counts are elements, never bytes. Any thread; the vector holder must be filled.

/** Rounding of the float and double to int and short conversions: 0 truncates toward zero, any
    other value rounds to the nearest integer (halfway cases away from zero). */
enum vQNT_RoundingMode
{
    vQNT_RoundingMode_TowardZero = 0,
    vQNT_RoundingMode_Nearest = 1
};

/** Block copy of n elements; the arrays must not overlap (use vQNT_vMove for that). */
void vQNT_vCopy (const float* src, float* dst, unsigned int n);
void vQNT_vCopy (const double* src, double* dst, unsigned int n);
void vQNT_vCopy (const int* src, int* dst, unsigned int n);
void vQNT_vCopy (const unsigned int* src, unsigned int* dst, unsigned int n);
void vQNT_vCopy (const unsigned long* src, unsigned long* dst, unsigned int n);
void vQNT_vCopy (const short* src, short* dst, unsigned int n);
void vQNT_vCopy (const char* src, char* dst, unsigned int n);
void vQNT_vCopy (const bool* src, bool* dst, unsigned int n);

/** Strided copy: dst[i * ds] = src[i * ss]. */
void vQNT_vCopy (const float* src, unsigned int ss, float* dst, unsigned int ds, unsigned int n);
void vQNT_vCopy (const double* src, unsigned int ss, double* dst, unsigned int ds, unsigned int n);

/** dst[i] = src[i] converted to float (rounded above 2^24) or to double (exact). */
void vQNT_vCopy (const int* src, float* dst, unsigned int n);
void vQNT_vCopy (const int* src, double* dst, unsigned int n);

/** dst[i * ds] = src[i * ss] converted to float or double. */
void vQNT_vCopy (const int* src, int ss, float* dst, int ds, unsigned int n);
void vQNT_vCopy (const int* src, int ss, double* dst, int ds, unsigned int n);

/** dst[i * ds] = src[i * ss] truncated toward zero. */
void vQNT_vCopy (const float* src, int ss, int* dst, int ds, unsigned int n);
void vQNT_vCopy (const double* src, int ss, int* dst, int ds, unsigned int n);

/** dst[i] = src[i] truncated or rounded to a signed 32-bit integer, as mode says. */
void vQNT_vCopy (const float* src, int* dst, unsigned int n, vQNT_RoundingMode mode);
void vQNT_vCopy (const double* src, int* dst, unsigned int n, vQNT_RoundingMode mode);

/** dst[i] = src[i] truncated or rounded to a signed 16-bit integer, as mode says. */
void vQNT_vCopy (const float* src, short* dst, unsigned int n, vQNT_RoundingMode mode);
void vQNT_vCopy (const double* src, short* dst, unsigned int n, vQNT_RoundingMode mode);

/** dst[i] = src[i] narrowed to float (rounded) or widened to double (exact). */
void vQNT_vCopy (const double* src, float* dst, unsigned int n);
void vQNT_vCopy (const float* src, double* dst, unsigned int n);

/** dst[i] = the value of src[i], exactly and unscaled (32767 becomes 32767.0). */
void vQNT_vCopy (const short* src, float* dst, unsigned int n);
void vQNT_vCopy (const short* src, double* dst, unsigned int n);

/** Block move of n elements; source and destination may overlap in either direction. */
void vQNT_vMove (const float* src, float* dst, unsigned int n);
void vQNT_vMove (const double* src, double* dst, unsigned int n);

/** Every byte of the n elements set to zero. */
void vQNT_vClr (float* dst, unsigned int n);
void vQNT_vClr (double* dst, unsigned int n);
void vQNT_vClr (int* dst, unsigned int n);
void vQNT_vClr (unsigned int* dst, unsigned int n);
void vQNT_vClr (short* dst, unsigned int n);
void vQNT_vClr (char* dst, unsigned int n);

/** dst[i * stride] = 0. */
void vQNT_vClr (float* dst, int stride, unsigned int n);
void vQNT_vClr (double* dst, int stride, unsigned int n);

/** dst[i] = v; float and double keep v's bits exactly (-0 and NaN payloads included). */
void vQNT_vFill (float* dst, float v, unsigned int n);
void vQNT_vFill (double* dst, double v, unsigned int n);
void vQNT_vFill (unsigned int* dst, unsigned int v, unsigned int n);
void vQNT_vFill (short* dst, short v, unsigned int n);
void vQNT_vFill (int* dst, int v, unsigned int n);
void vQNT_vFill (char* dst, char v, unsigned int n);

/** Exchanges a[i] and b[i] for every i, in increasing index. */
void vQNT_vSwap (float* a, float* b, unsigned int n);
void vQNT_vSwap (double* a, double* b, unsigned int n);
