#pragma once

// Hann windows, Butterworth and Linkwitz-Riley magnitude responses at a list of frequencies, and
// sorting of an index array by the values it selects. Stateless; any thread. Counts are element
// counts; a count of 0 writes nothing.

/** Which Hann window to write; any non-zero value means the peak-1 window. */
enum vQNT_vHann_Type
{
    vQNT_vHann_UnityMean = 0, ///< 1 - cos (2 pi i / n): peak 2, mean 1
    vQNT_vHann_UnityPeak = 1  ///< 0.5 (1 - cos (2 pi i / n)): peak 1
};

/** Which way to sort; any non-zero value means descending. */
enum vQNT_vSortIndex_Type
{
    vQNT_vSortIndex_Ascending = 0, ///< smallest value first
    vQNT_vSortIndex_Descending = 1 ///< largest value first
};

/** Writes the periodic Hann window of length n (n, not n - 1, in the denominator; out[0] = 0). */
void vQNT_vHann (float* out, unsigned int n, vQNT_vHann_Type type);
void vQNT_vHann (double* out, unsigned int n, vQNT_vHann_Type type);

/** Butterworth magnitude response of any real order at each frequency (same unit as cutoff):
    1 / sqrt (1 + r^(2 order)) with r = f / cutoff, or cutoff / f for the high-pass. 1 / sqrt (2)
    at the cutoff for every non-zero order. */
void vQNT_vButterworthResp (float cutoff, float order, bool highPass, const float* frequencies, float* out,
                            unsigned int count);
void vQNT_vButterworthResp (double cutoff, double order, bool highPass, const double* frequencies, double* out,
                            unsigned int count);

/** Linkwitz-Riley magnitude response: the Butterworth response of half the order, squared, so
    1 / (1 + r^order); 0.5 at the cutoff. */
void vQNT_vLinkwitzRileyResp (float cutoff, float order, bool highPass, const float* frequencies, float* out,
                              unsigned int count);
void vQNT_vLinkwitzRileyResp (double cutoff, double order, bool highPass, const double* frequencies, double* out,
                              unsigned int count);

/** index = 0 ... count - 1 ordered by values[index]; whatever index held is ignored. Equal values
    may come out in any order; values must hold no NaN. */
void vQNT_vSortIndex (const float* values, int* index, unsigned int count, vQNT_vSortIndex_Type type);
void vQNT_vSortIndex (const double* values, int* index, unsigned int count, vQNT_vSortIndex_Type type);
