/*
 * Builds Hann windows from vDSP, and magnitude responses from a short chain of in-place passes
 * over the output: a frequency ratio, a power, an add of 1 and an inverse square root. The
 * Linkwitz-Riley form reuses that chain at half the order and squares the result. Index sorting
 * passes straight to the held vQNT_simd object with an ascending flag.
 */
#include "vQNT_Windows.h"

#include "platform/accelerate/vDSPRanges.h"
#include "platform/accelerate/vForce.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/frontend/elementwise/vQNT_ElementaryFunctions.h"

namespace
{
void hannWindow (float* out, unsigned int n) { vDSP_hann_window (out, n, 0); }
void hannWindow (double* out, unsigned int n) { vDSP_hann_windowD (out, n, 0); }

void inverseSqrtInPlace (float* x, unsigned int count)
{
    const int n = static_cast<int> (count);
    vvrsqrtf (x, x, &n);
}

void inverseSqrtInPlace (double* x, unsigned int count)
{
    const int n = static_cast<int> (count);
    vvrsqrt (x, x, &n);
}

template <typename T> void hann (T* out, unsigned int n, vQNT_vHann_Type type)
{
    // vDSP is called with flag 0. UnityMean then doubles every value, and any other type value
    // leaves the window as vDSP wrote it.
    hannWindow (out, n);
    if (type == vQNT_vHann_UnityMean)
        vQNT_simd->vsMul (out, static_cast<T> (2), out, n);
}

template <typename T> void butterworth (T cutoff, T order, bool highPass, const T* f, T* out, unsigned int count)
{
    const auto& simd = *vQNT_simd;
    if (highPass)
    {
        simd.svDiv (cutoff, f, out, count);
    }
    else
    {
        // The low-pass ratio multiplies by the rounded reciprocal rather than dividing.
        const T reciprocal = static_cast<T> (1) / cutoff;
        simd.vsMul (f, reciprocal, out, count);
    }
    // The exponent is twice the order. Example, order 2 low-pass at f = 2 cutoff: r = 2, r^4 = 16,
    // plus 1 is 17, and 1 / sqrt(17) is about 0.243. At f = cutoff, r = 1 gives 1 / sqrt(2), about
    // 0.707.
    vQNT_vConstantPow (out, order + order, out, count);
    simd.vsAdd (out, static_cast<T> (1), out, count);
    inverseSqrtInPlace (out, count);
}

template <typename T> void linkwitzRiley (T cutoff, T order, bool highPass, const T* f, T* out, unsigned int count)
{
    // Example: order 4 at the cutoff runs the order-2 chain to about 0.707, and squaring that
    // gives 0.5.
    butterworth (cutoff, order * static_cast<T> (0.5), highPass, f, out, count);
    vQNT_simd->vSq (out, count);
}
} // namespace

void vQNT_vHann (float* out, unsigned int n, vQNT_vHann_Type type) { hann (out, n, type); }
void vQNT_vHann (double* out, unsigned int n, vQNT_vHann_Type type) { hann (out, n, type); }

void vQNT_vButterworthResp (float cutoff, float order, bool highPass, const float* frequencies, float* out,
                            unsigned int count)
{
    butterworth (cutoff, order, highPass, frequencies, out, count);
}

void vQNT_vButterworthResp (double cutoff, double order, bool highPass, const double* frequencies, double* out,
                            unsigned int count)
{
    butterworth (cutoff, order, highPass, frequencies, out, count);
}

void vQNT_vLinkwitzRileyResp (float cutoff, float order, bool highPass, const float* frequencies, float* out,
                              unsigned int count)
{
    linkwitzRiley (cutoff, order, highPass, frequencies, out, count);
}

void vQNT_vLinkwitzRileyResp (double cutoff, double order, bool highPass, const double* frequencies, double* out,
                              unsigned int count)
{
    linkwitzRiley (cutoff, order, highPass, frequencies, out, count);
}

void vQNT_vSortIndex (const float* values, int* index, unsigned int count, vQNT_vSortIndex_Type type)
{
    // Only Ascending yields true, so every other value of type sorts descending.
    vQNT_simd->vSortIndex (values, index, count, type == vQNT_vSortIndex_Ascending);
}

void vQNT_vSortIndex (const double* values, int* index, unsigned int count, vQNT_vSortIndex_Type type)
{
    vQNT_simd->vSortIndex (values, index, count, type == vQNT_vSortIndex_Ascending);
}
