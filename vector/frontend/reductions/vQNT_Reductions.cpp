/*
 * Defines the reductions front end's mean, sum and root-mean-square by unit-stride vDSP calls. Its
 * three yes-or-no scans are plain element loops in an anonymous namespace, and each loop stops at
 * the first element that decides the answer. QNT_SIMD_FORWARDS_Reductions is defined before the
 * forwarders file is included, so that file sees it.
 */
#include "vQNT_Reductions.h"

#include "platform/accelerate/vDSPStatistics.h"
#include "vector/QNTSIMDChoice.h"

#define QNT_SIMD_FORWARDS_Reductions QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

namespace
{
// Written as !(x == 0) so that -0 counts as zero while a NaN fails: {0, -0} gives true, {0, NaN}
// gives false, and a count of 0 gives true.
template <typename T> bool allZero (const T* values, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
        if (!(values[i] == T (0)))
            return false;
    return true;
}

// A NaN in either array makes the result false, even when a and b are the same pointer.
template <typename T> bool allEqual (const T* a, const T* b, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// x != x holds only for a NaN, so infinities never return true.
template <typename T> bool anyNaN (const T* values, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
        if (values[i] != values[i])
            return true;
    return false;
}
} // namespace

void vQNT_mean (const float* values, float* out, unsigned int count) { vDSP_meanv (values, 1, out, count); }
void vQNT_mean (const double* values, double* out, unsigned int count) { vDSP_meanvD (values, 1, out, count); }

void vQNT_sum (const float* values, float* out, unsigned int count) { vDSP_sve (values, 1, out, count); }
void vQNT_sum (const double* values, double* out, unsigned int count) { vDSP_sveD (values, 1, out, count); }

void vQNT_rms (const float* values, float* out, unsigned int count) { vDSP_rmsqv (values, 1, out, count); }
void vQNT_rms (const double* values, double* out, unsigned int count) { vDSP_rmsqvD (values, 1, out, count); }

bool vQNT_isZero (const float* values, unsigned int count) { return allZero (values, count); }
bool vQNT_isZero (const double* values, unsigned int count) { return allZero (values, count); }

bool vQNT_equals (const float* a, const float* b, unsigned int count) { return allEqual (a, b, count); }
bool vQNT_equals (const double* a, const double* b, unsigned int count) { return allEqual (a, b, count); }

bool vQNT_containsNaN (const float* values, unsigned int count) { return anyNaN (values, count); }
bool vQNT_containsNaN (const double* values, unsigned int count) { return anyNaN (values, count); }
