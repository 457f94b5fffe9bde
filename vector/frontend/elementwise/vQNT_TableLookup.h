#pragma once

// Front end of the table lookups with linear interpolation. A value x reads the table at the
// position scale * x + offset; vQNT_vTabi holds the end entries beyond the table, vQNT_vTabiExtrp
// continues the first and last segments in straight lines. The range forms derive scale and
// offset so that in.min lands on pos.min and in.max on pos.max. C may be A; the table must not
// overlap C. Needs at least 1 table entry (2 for the extrapolating form). No state, no
// allocation, no lock; any thread.

#include "vector/frontend/generators/vQNT_Ranges.h"

/** C[n] = table (numEntries entries) read at scale * A[n] + offset, held at the ends; a NaN position
    reads the last entry. The float form sums (1 - f) * t[q] + f * t[q + 1] at every element; the
    double form is the held object's kernel.
*/
void vQNT_vTabi (const float* A, float scale, float offset, const float* table, unsigned int numEntries, float* C,
                 unsigned int N);
void vQNT_vTabi (const double* A, double scale, double offset, const double* table, unsigned int numEntries, double* C,
                 unsigned int N);

/** vQNT_vTabi with the position mapped from the input range in onto the position range pos. */
void vQNT_vTabi (const float* A, QNTRange<float> in, QNTRange<float> pos, const float* table, unsigned int numEntries,
                 float* C, unsigned int N);
void vQNT_vTabi (const double* A, QNTRange<double> in, QNTRange<double> pos, const double* table,
                 unsigned int numEntries, double* C, unsigned int N);

/** Like the range form of vQNT_vTabi, but beyond the table the end segments are extended linearly. */
void vQNT_vTabiExtrp (const float* A, QNTRange<float> in, QNTRange<float> pos, const float* table,
                      unsigned int numEntries, float* C, unsigned int N);
void vQNT_vTabiExtrp (const double* A, QNTRange<double> in, QNTRange<double> pos, const double* table,
                      unsigned int numEntries, double* C, unsigned int N);
