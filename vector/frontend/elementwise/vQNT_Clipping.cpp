/*
 * Bounds sample values. Clamps and thresholds map straight onto vDSP calls. The mirror and
 * period-two folds are built from several whole-array passes: scale through vQNT_simd, round with
 * vForce, scale back, combine. Each pass reads the previous one's output and the source again, so
 * foldSafely routes in-place calls through a stack copy. Flushing subnormals is a plain loop over
 * the elements.
 */
#include "vQNT_Clipping.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "platform/accelerate/vDSPExtremes.h"
#include "platform/accelerate/vDSPRanges.h"
#include "platform/accelerate/vForce.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#define QNT_SIMD_FORWARDS_Clipping QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

namespace
{
void absInPlace (float* x, unsigned int count) { vDSP_vabs (x, 1, x, 1, count); }
void absInPlace (double* x, unsigned int count) { vDSP_vabsD (x, 1, x, 1, count); }

// count is taken by value so that its address can go to the vForce routine, which wants a pointer
// to int.
void nearestInPlace (float* x, int count) { vvnintf (x, x, &count); }
void nearestInPlace (double* x, int count) { vvnint (x, x, &count); }

// The destination keeps its own magnitude and takes each sign bit from the matching source value.
void signOfSource (float* x, const float* source, int count) { vvcopysignf (x, x, source, &count); }
void signOfSource (double* x, const double* source, int count) { vvcopysign (x, x, source, &count); }

// sign (x) * |x - 2 nint (x / 2)| through the object's kernels and the vForce routines.
template <typename T> void mirror (const T* source, T* destination, unsigned int count)
{
    const auto& simd = *vQNT_simd;
    // Example 1.5: halving gives 0.75, rounding gives 1, doubling gives 2, the difference is 0.5
    // in magnitude and the source's sign leaves 0.5. For -2.5 the steps give -1.25, -1, -2, then
    // 0.5, then -0.5. The absolute value makes the operand order of the subtraction irrelevant.
    simd.vsMul (source, static_cast<T> (0.5), destination, count);
    nearestInPlace (destination, static_cast<int> (count));
    simd.vsMul (destination, static_cast<T> (2), destination, count);
    simd.vSub (destination, source, destination, count);
    absInPlace (destination, count);
    signOfSource (destination, source, static_cast<int> (count));
}

// x - 2 nint (x / 2) through the object's kernels and vForce.
template <typename T> void wrapPeriodTwo (const T* source, T* destination, unsigned int count)
{
    const auto& simd = *vQNT_simd;
    // Example 1.5: 0.75 rounds to 1, times -2 is -2, plus 1.5 gives -0.5.
    simd.vsMul (source, static_cast<T> (0.5), destination, count);
    nearestInPlace (destination, static_cast<int> (count));
    simd.vsMul (destination, static_cast<T> (-2), destination, count);
    simd.vAdd (destination, source, destination, count);
}

// The composed folds read the source again after the destination was written, so in place they
// would read their own intermediate values. In place, each stretch of the source is first copied
// to the stack and the fold reads the copy: the same results as with two arrays, nothing allocated.
template <typename T, typename Fold> void foldSafely (const T* source, T* destination, unsigned int count, Fold fold)
{
    if (source != destination)
    {
        fold (source, destination, count);
        return;
    }
    // 256 elements keep the stack copy at 1 KB for float or 2 KB for double. Example: 600 in-place
    // elements run as stretches of 256, 256 and 88, each copied before its fold writes that part
    // of the destination.
    constexpr unsigned int stretch = 256;
    alignas (64) T copy[stretch];
    for (unsigned int done = 0; done < count; done += stretch)
    {
        const unsigned int n = std::min (stretch, count - done);
        std::copy (source + done, source + done + n, copy);
        fold (copy, destination + done, n);
    }
}

template <typename T> void undenormalize (const T* source, T* destination, unsigned int count)
{
    // numeric_limits<T>::min() is the smallest positive normal value, so the test catches both
    // zeros and every subnormal. A NaN fails the comparison and is copied, as is an infinity.
    constexpr T smallestNormal = std::numeric_limits<T>::min();
    for (unsigned int i = 0; i < count; ++i)
    {
        const T x = source[i];
        destination[i] = std::fabs (x) < smallestNormal ? static_cast<T> (0) : x;
    }
}
} // namespace

void vQNT_vClip (const float* source, float* destination, unsigned int count)
{
    vQNT_vClip (source, -1.0f, 1.0f, destination, count);
}

void vQNT_vClip (const double* source, double* destination, unsigned int count)
{
    vQNT_vClip (source, -1.0, 1.0, destination, count);
}

void vQNT_vClip (const float* source, float low, float high, float* destination, unsigned int count)
{
    // vDSP takes the bounds by address, so the by-value parameters serve as their storage.
    vDSP_vclip (source, 1, &low, &high, destination, 1, count);
}

void vQNT_vClip (const double* source, double low, double high, double* destination, unsigned int count)
{
    vDSP_vclipD (source, 1, &low, &high, destination, 1, count);
}

void vQNT_vClipMirror (const float* source, float* destination, unsigned int count)
{
    foldSafely (source, destination, count, mirror<float>);
}

void vQNT_vClipMirror (const double* source, double* destination, unsigned int count)
{
    foldSafely (source, destination, count, mirror<double>);
}

void vQNT_vClipWrapI (const float* source, float* destination, unsigned int count)
{
    // A single pass that never rereads the source, so in-place use needs no copy.
    vDSP_vfrac (source, 1, destination, 1, count);
}

void vQNT_vClipWrapI (const double* source, double* destination, unsigned int count)
{
    vDSP_vfracD (source, 1, destination, 1, count);
}

void vQNT_vClipWrapII (const float* source, float* destination, unsigned int count)
{
    foldSafely (source, destination, count, wrapPeriodTwo<float>);
}

void vQNT_vClipWrapII (const double* source, double* destination, unsigned int count)
{
    foldSafely (source, destination, count, wrapPeriodTwo<double>);
}

void vQNT_vThreshold (const float* source, float threshold, float* destination, unsigned int count, bool zeroFill)
{
    // zeroFill selects vDSP_vthres, which writes 0 below the threshold; vDSP_vthr writes the
    // threshold itself.
    if (zeroFill)
        vDSP_vthres (source, 1, &threshold, destination, 1, count);
    else
        vDSP_vthr (source, 1, &threshold, destination, 1, count);
}

void vQNT_vThreshold (const double* source, double threshold, double* destination, unsigned int count, bool zeroFill)
{
    if (zeroFill)
        vDSP_vthresD (source, 1, &threshold, destination, 1, count);
    else
        vDSP_vthrD (source, 1, &threshold, destination, 1, count);
}

void vQNT_vThreshSignedConst (const float* source, float threshold, float constant, float* destination,
                              unsigned int count)
{
    vDSP_vthrsc (source, 1, &threshold, &constant, destination, 1, count);
}

void vQNT_vUndenormalize (const float* source, float* destination, unsigned int count)
{
    undenormalize (source, destination, count);
}

void vQNT_vUndenormalize (const double* source, double* destination, unsigned int count)
{
    undenormalize (source, destination, count);
}
