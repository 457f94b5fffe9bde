#pragma once

// Bounding values: clipping into a range, folding and wrapping into [-1, 1], thresholds, signed
// constants, magnitude floors and flushing subnormal numbers to zero. Stateless; any thread.
// Counts are element counts; a count of 0 writes nothing. The destination may be the source.

/** Clamps into [-1, 1]. */
void vQNT_vClip (const float* source, float* destination, unsigned int count);
void vQNT_vClip (const double* source, double* destination, unsigned int count);

/** Clamps into [low, high]: low below low, high above high. */
void vQNT_vClip (const float* source, float low, float high, float* destination, unsigned int count);
void vQNT_vClip (const double* source, double low, double high, double* destination, unsigned int count);

/** Folds back toward zero at every even integer, keeping the sign: sign (x) * |x - 2 nint (x / 2)|,
    always in [-1, 1]; values in [-1, 1] pass unchanged (1.5 -> 0.5, 2 -> +0, -2.5 -> -0.5). */
void vQNT_vClipMirror (const float* source, float* destination, unsigned int count);
void vQNT_vClipMirror (const double* source, double* destination, unsigned int count);

/** The signed fraction after truncation toward zero, in (-1, 1): 1.5 -> 0.5, -1.5 -> -0.5. */
void vQNT_vClipWrapI (const float* source, float* destination, unsigned int count);
void vQNT_vClipWrapI (const double* source, double* destination, unsigned int count);

/** Wraps with period 2: x - 2 nint (x / 2), in [-1, 1] (1.5 -> -0.5, -1.5 -> 0.5). Halves round to
    even, so odd integers alternate: 1 -> 1, 3 -> -1, -1 -> -1, -3 -> 1. */
void vQNT_vClipWrapII (const float* source, float* destination, unsigned int count);
void vQNT_vClipWrapII (const double* source, double* destination, unsigned int count);

/** Values at or above the threshold pass; the others (NaN included) become the threshold, or 0 with
    zeroFill. */
void vQNT_vThreshold (const float* source, float threshold, float* destination, unsigned int count, bool zeroFill);
void vQNT_vThreshold (const double* source, double threshold, double* destination, unsigned int count, bool zeroFill);

/** constant where the value is at or above the threshold, else -constant. */
void vQNT_vThreshSignedConst (const float* source, float threshold, float constant, float* destination,
                              unsigned int count);
void vQNT_vThreshSignedConst (const double* source, double threshold, double constant, double* destination,
                              unsigned int count);

/** Raises magnitudes to at least the threshold (+0 or positive), keeping each sign bit. */
void vQNT_vSignedThreshold (const float* source, float threshold, float* destination, unsigned int count);
void vQNT_vSignedThreshold (const double* source, double threshold, double* destination, unsigned int count);

/** Zeros of either sign and subnormal numbers become +0; everything else (infinities and NaNs
    included) is copied. */
void vQNT_vUndenormalize (const float* source, float* destination, unsigned int count);
void vQNT_vUndenormalize (const double* source, double* destination, unsigned int count);
