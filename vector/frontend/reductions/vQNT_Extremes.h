#pragma once

// Extremes of arrays and running functions: the front end's maxima and minima (value, magnitude,
// value with index), element-wise extremes of two arrays or of an array and a scalar, running
// maxima forward or backward, running sums and a sliding-window sum. Stateless; any thread.
// Counts are element counts; a count of 0 writes no array element.

/** Which occurrence of an extreme an index search reports; any non-zero value means the last. */
enum vQNT_Index_Location
{
    vQNT_Index_Location_First = 0, ///< forward scan: the lowest index among equal extremes
    vQNT_Index_Location_Last = 1   ///< backward scan: the highest index among equal extremes
};

/** *out = the largest element. */
void vQNT_max (const float* values, float* out, unsigned int count);
void vQNT_max (const double* values, double* out, unsigned int count);

/** *out = the smallest element. */
void vQNT_min (const float* values, float* out, unsigned int count);
void vQNT_min (const double* values, double* out, unsigned int count);

/** *out = the largest magnitude. */
void vQNT_maxMag (const float* values, float* out, unsigned int count);
void vQNT_maxMag (const double* values, double* out, unsigned int count);

/** The largest element and its index, the first or the last among equals as location picks. */
void vQNT_maxIndex (const float* values, float* outValue, int* outIndex, vQNT_Index_Location location,
                    unsigned int count);
void vQNT_maxIndex (const double* values, double* outValue, int* outIndex, vQNT_Index_Location location,
                    unsigned int count);

/** The largest magnitude and the index of its element, the first or the last among equals. */
void vQNT_maxMagIndex (const float* values, float* outValue, int* outIndex, vQNT_Index_Location location,
                       unsigned int count);
void vQNT_maxMagIndex (const double* values, double* outValue, int* outIndex, vQNT_Index_Location location,
                       unsigned int count);

/** The smallest element and its index, the lowest among equals. */
void vQNT_minIndex (const float* values, float* outValue, int* outIndex, unsigned int count);
void vQNT_minIndex (const double* values, double* outValue, int* outIndex, unsigned int count);

/** out[i] = the larger of a[i] and b[i]. */
void vQNT_vMax (const float* a, const float* b, float* out, unsigned int count);
void vQNT_vMax (const double* a, const double* b, double* out, unsigned int count);

/** out[i] = the smaller of a[i] and b[i]. */
void vQNT_vMin (const float* a, const float* b, float* out, unsigned int count);
void vQNT_vMin (const double* a, const double* b, double* out, unsigned int count);

/** out[i] = the larger of |a[i]| and |b[i]|. */
void vQNT_vMaxMag (const float* a, const float* b, float* out, unsigned int count);
void vQNT_vMaxMag (const double* a, const double* b, double* out, unsigned int count);

/** out[i] = values[i] where values[i] >= s, else s. */
void vQNT_vsMax (const float* values, float s, float* out, unsigned int count);
void vQNT_vsMax (const double* values, double s, double* out, unsigned int count);

/** out[i] = values[i] where values[i] < s, else s (also on equality and for a NaN). out may be values. */
void vQNT_vsMin (const float* values, float s, float* out, unsigned int count);
void vQNT_vsMin (const double* values, double s, double* out, unsigned int count);

/** Running maximum, from element 0 up or (backward) from the last element down. The running value
    is kept on equality and against a NaN. dst may be src. */
void vQNT_vRunningMax (const float* src, float* dst, unsigned int count, bool backward);
void vQNT_vRunningMax (const double* src, double* dst, unsigned int count, bool backward);

/** Running maximum of magnitudes, as vQNT_vRunningMax on |src|; dst holds magnitudes. */
void vQNT_vRunningMaxMag (const float* src, float* dst, unsigned int count, bool backward);
void vQNT_vRunningMaxMag (const double* src, double* dst, unsigned int count, bool backward);

/** out[0] = 0, out[k] = out[k-1] + s * values[k]: values[0] is ignored. out may be values. */
void vQNT_vRunningSum (const float* values, float s, float* out, unsigned int count);
void vQNT_vRunningSum (const double* values, double s, double* out, unsigned int count);

/** Inclusive running sum in place: x[k] becomes x[0] + ... + x[k], added in that order. */
void vQNT_vrsumMod (float* x, unsigned int count);
void vQNT_vrsumMod (double* x, unsigned int count);

/** out[n] = values[n] + ... + values[n + window - 1] for n below count; values holds
    count + window - 1 elements. */
void vQNT_vSlideWinSum (const float* values, float* out, unsigned int count, unsigned int window);
void vQNT_vSlideWinSum (const double* values, double* out, unsigned int count, unsigned int window);
