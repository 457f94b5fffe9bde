#pragma once

// Front end of the reductions: means, energies and dot products of whole arrays, and three
// yes-or-no scans. The kernel-backed ones sum in the held object's fixed order; vQNT_mean,
// vQNT_sum and vQNT_rms sum in their own order and need not match the object's bits.
// No state, no allocation, no lock; any thread.

/** *out = the arithmetic mean of the count values. */
void vQNT_mean (const float* values, float* out, unsigned int count);
void vQNT_mean (const double* values, double* out, unsigned int count);

/** *out = the mean of the squares (NaN for a count of 0). */
void vQNT_meanSq (const float* values, float* out, unsigned int count);
void vQNT_meanSq (const double* values, double* out, unsigned int count);

/** *out = the sum of the squares (+0 for a count of 0). */
void vQNT_sumSq (const float* values, float* out, unsigned int count);
void vQNT_sumSq (const double* values, double* out, unsigned int count);

/** *out = the sum of the values. */
void vQNT_sum (const float* values, float* out, unsigned int count);
void vQNT_sum (const double* values, double* out, unsigned int count);

/** *out = the square root of the mean square. */
void vQNT_rms (const float* values, float* out, unsigned int count);
void vQNT_rms (const double* values, double* out, unsigned int count);

/** *out = the sum of a[i] * b[i] (+0 for a count of 0). */
void vQNT_dotProduct (const float* a, const float* b, float* out, unsigned int count);
void vQNT_dotProduct (const double* a, const double* b, double* out, unsigned int count);

/** *outA = the sum of a[i] * c[i], then *outB = the sum of b[i] * c[i]. */
void vQNT_dotProduct2 (const float* a, const float* b, const float* c, float* outA, float* outB, unsigned int count);
void vQNT_dotProduct2 (const double* a, const double* b, const double* c, double* outA, double* outB,
                       unsigned int count);

/** True when every value compares equal to 0 (-0 does, NaN does not); true for a count of 0. */
bool vQNT_isZero (const float* values, unsigned int count);
bool vQNT_isZero (const double* values, unsigned int count);

/** True when a[i] compares equal to b[i] for every i (NaN never does); true for a count of 0. */
bool vQNT_equals (const float* a, const float* b, unsigned int count);
bool vQNT_equals (const double* a, const double* b, unsigned int count);

/** True when some value is a NaN (infinities are not); false for a count of 0. */
bool vQNT_containsNaN (const float* values, unsigned int count);
bool vQNT_containsNaN (const double* values, unsigned int count);
