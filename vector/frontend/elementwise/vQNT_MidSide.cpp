/*
 * Implements the mid/side overloads, the scalar crossfade and the in-place reversal by forwarding
 * each call to vQNT_simd or to a vDSP routine, and compiles the circular shift for float and
 * double.
 */
#include "vQNT_MidSide.h"

#include "platform/accelerate/vDSPConvolution.h"
#include "platform/accelerate/vDSPInterpolation.h"
#include "vector/QNTSIMDChoice.h"

#define QNT_SIMD_FORWARDS_MidSide QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

void vQNT_vMidSide (const float* a, const float* b, float* out1, float* out2, unsigned int count,
                    vQNT_vMidSide_Mode mode)
{
    // The enum becomes the bool the object takes; only Encode gives true, so every other value
    // decodes.
    vQNT_simd->vMidSide (a, b, out1, out2, count, mode == vQNT_vMidSide_Mode_Encode);
}

void vQNT_vMidSide (const double* a, const double* b, double* out1, double* out2, unsigned int count,
                    vQNT_vMidSide_Mode mode)
{
    vQNT_simd->vMidSide (a, b, out1, out2, count, mode == vQNT_vMidSide_Mode_Encode);
}

void vQNT_vsCrossfade (const float* a, const float* b, float s, float* out, unsigned int count)
{
    // vDSP_vintb computes first + s * (second - first), so b is passed first: a = 4, b = 0, s =
    // 0.25 gives 0 + 0.25 * 4 = 1.
    vDSP_vintb (b, 1, a, 1, &s, out, 1, count);
}

void vQNT_vsCrossfade (const double* a, const double* b, double s, double* out, unsigned int count)
{
    vDSP_vintbD (b, 1, a, 1, &s, out, 1, count);
}

void vQNT_vReverse (float* x, unsigned int count) { vDSP_vrvrs (x, 1, count); }

void vQNT_vReverse (double* x, unsigned int count) { vDSP_vrvrsD (x, 1, count); }

// These match the extern declarations in the header, so other files use these two types without
// instantiating the template themselves.
template void vQNT_vCircShift<float> (const float*, unsigned int, float*, unsigned int);
template void vQNT_vCircShift<double> (const double*, unsigned int, double*, unsigned int);
