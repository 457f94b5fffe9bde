#pragma once

// Our stand-ins for vDSP's extremes, thresholds and running sums. Plain loops over elements
// visited at the given strides (in elements, may be negative); the routines with an output array
// may be given the very same array as input and output (stride 1). No state, any thread.
// A count of 0 writes nothing to arrays; the single-value routines then give the identity of
// their search (-inf for a maximum, +inf for a minimum, 0 for a magnitude) and index 0.

#include "vDSPTypes.h"

/** *c = the largest of the n elements. */
void vDSP_maxv (const float* a, vDSP_Stride ia, float* c, vDSP_Length n);
void vDSP_maxvD (const double* a, vDSP_Stride ia, double* c, vDSP_Length n);

/** *c = the smallest of the n elements. */
void vDSP_minv (const float* a, vDSP_Stride ia, float* c, vDSP_Length n);
void vDSP_minvD (const double* a, vDSP_Stride ia, double* c, vDSP_Length n);

/** *c = the largest magnitude of the n elements. */
void vDSP_maxmgv (const float* a, vDSP_Stride ia, float* c, vDSP_Length n);
void vDSP_maxmgvD (const double* a, vDSP_Stride ia, double* c, vDSP_Length n);

/** *c = the largest element; *index = k * ia for the first visited element a[k * ia] that holds
    it (so negative, wrapped to unsigned, for a negative stride). */
void vDSP_maxvi (const float* a, vDSP_Stride ia, float* c, vDSP_Length* index, vDSP_Length n);
void vDSP_maxviD (const double* a, vDSP_Stride ia, double* c, vDSP_Length* index, vDSP_Length n);

/** As vDSP_maxvi for the largest magnitude; *c is that magnitude. */
void vDSP_maxmgvi (const float* a, vDSP_Stride ia, float* c, vDSP_Length* index, vDSP_Length n);
void vDSP_maxmgviD (const double* a, vDSP_Stride ia, double* c, vDSP_Length* index, vDSP_Length n);

/** As vDSP_maxvi for the smallest element. */
void vDSP_minvi (const float* a, vDSP_Stride ia, float* c, vDSP_Length* index, vDSP_Length n);
void vDSP_minviD (const double* a, vDSP_Stride ia, double* c, vDSP_Length* index, vDSP_Length n);

/** c[i] = a[i] if a[i] > b[i], else b[i]. */
void vDSP_vmax (const float* a, vDSP_Stride ia, const float* b, vDSP_Stride ib, float* c, vDSP_Stride ic,
                vDSP_Length n);
void vDSP_vmaxD (const double* a, vDSP_Stride ia, const double* b, vDSP_Stride ib, double* c, vDSP_Stride ic,
                 vDSP_Length n);

/** c[i] = a[i] if a[i] < b[i], else b[i]. */
void vDSP_vmin (const float* a, vDSP_Stride ia, const float* b, vDSP_Stride ib, float* c, vDSP_Stride ic,
                vDSP_Length n);
void vDSP_vminD (const double* a, vDSP_Stride ia, const double* b, vDSP_Stride ib, double* c, vDSP_Stride ic,
                 vDSP_Length n);

/** c[i] = |a[i]| if |a[i]| > |b[i]|, else |b[i]|. */
void vDSP_vmaxmg (const float* a, vDSP_Stride ia, const float* b, vDSP_Stride ib, float* c, vDSP_Stride ic,
                  vDSP_Length n);
void vDSP_vmaxmgD (const double* a, vDSP_Stride ia, const double* b, vDSP_Stride ib, double* c, vDSP_Stride ic,
                   vDSP_Length n);

/** d[i] = *low where a[i] < *low, *high where a[i] > *high, else a[i] (a NaN passes through). */
void vDSP_vclip (const float* a, vDSP_Stride ia, const float* low, const float* high, float* d, vDSP_Stride id,
                 vDSP_Length n);
void vDSP_vclipD (const double* a, vDSP_Stride ia, const double* low, const double* high, double* d, vDSP_Stride id,
                  vDSP_Length n);

/** d[i] = a[i] where a[i] >= *threshold, else *threshold (also for a NaN). */
void vDSP_vthr (const float* a, vDSP_Stride ia, const float* threshold, float* d, vDSP_Stride id, vDSP_Length n);
void vDSP_vthrD (const double* a, vDSP_Stride ia, const double* threshold, double* d, vDSP_Stride id, vDSP_Length n);

/** d[i] = a[i] where a[i] >= *threshold, else +0 (also for a NaN). */
void vDSP_vthres (const float* a, vDSP_Stride ia, const float* threshold, float* d, vDSP_Stride id, vDSP_Length n);
void vDSP_vthresD (const double* a, vDSP_Stride ia, const double* threshold, double* d, vDSP_Stride id, vDSP_Length n);

/** d[i] = *constant where a[i] >= *threshold, else -*constant (also for a NaN). */
void vDSP_vthrsc (const float* a, vDSP_Stride ia, const float* threshold, const float* constant, float* d,
                  vDSP_Stride id, vDSP_Length n);
void vDSP_vthrscD (const double* a, vDSP_Stride ia, const double* threshold, const double* constant, double* d,
                   vDSP_Stride id, vDSP_Length n);

/** Running sum that skips the first input: c[0] = 0, c[k] = c[k-1] + *scale * a[k]. a[0] is never
    read, and c may be a (stride 1). */
void vDSP_vrsum (const float* a, vDSP_Stride ia, const float* scale, float* c, vDSP_Stride ic, vDSP_Length n);
void vDSP_vrsumD (const double* a, vDSP_Stride ia, const double* scale, double* c, vDSP_Stride ic, vDSP_Length n);

/** Sliding-window sum: c[k] = a[k] + a[k+1] + ... + a[k+window-1], added in that order, for k below
    n; a holds n + window - 1 elements. */
void vDSP_vswsum (const float* a, vDSP_Stride ia, float* c, vDSP_Stride ic, vDSP_Length n, vDSP_Length window);
void vDSP_vswsumD (const double* a, vDSP_Stride ia, double* c, vDSP_Stride ic, vDSP_Length n, vDSP_Length window);
