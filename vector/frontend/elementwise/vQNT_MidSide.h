#pragma once

// Front end of the stereo matrix, the crossfades and the reorderings. No state, no allocation, no
// lock; any thread. Only vQNT_vCircShift throws, and only for a misuse that would corrupt data.

#include <cstring>
#include <stdexcept>

/** Direction of vQNT_vMidSide: 0 encodes, any other value decodes. */
enum vQNT_vMidSide_Mode
{
    vQNT_vMidSide_Mode_Encode = 0, ///< left/right in, mid/side out, both scaled by 0.5
    vQNT_vMidSide_Mode_Decode = 1  ///< mid/side in, left/right out, unscaled
};

/** Encode: out1 = (a + b) * 0.5, out2 = (a - b) * 0.5; decode: out1 = a + b, out2 = a - b.
    The outputs may be the inputs, in either pairing.
*/
void vQNT_vMidSide (const float* a, const float* b, float* out1, float* out2, unsigned int count,
                    vQNT_vMidSide_Mode mode);
void vQNT_vMidSide (const double* a, const double* b, double* out1, double* out2, unsigned int count,
                    vQNT_vMidSide_Mode mode);

/** out = a weighted by c plus b weighted by (1 - c): a weight of 1 selects a. out may be a, b or c. */
void vQNT_vCrossfade (const float* a, const float* b, const float* c, float* out, unsigned int count);
void vQNT_vCrossfade (const double* a, const double* b, const double* c, double* out, unsigned int count);

/** out = b + s * (a - b): the scalar weight s selects a at 1 and b at 0. out may be a or b. */
void vQNT_vsCrossfade (const float* a, const float* b, float s, float* out, unsigned int count);
void vQNT_vsCrossfade (const double* a, const double* b, double s, double* out, unsigned int count);

/** Reverses the count elements of x in place. */
void vQNT_vReverse (float* x, unsigned int count);
void vQNT_vReverse (double* x, unsigned int count);

/** dst[(i + shift) mod length] = src[i]: the elements move up by shift and the last ones wrap to
    the front. A shift of length or more is taken modulo length. src and dst must not overlap;
    the same pointer for both throws std::runtime_error before anything is written.
*/
template <typename T> void vQNT_vCircShift (const T* src, unsigned int shift, T* dst, unsigned int length)
{
    if (src == dst)
        throw std::runtime_error ("Overlapping arrays in vQNT_vCircShift");
    if (length == 0)
        return;

    // Reduced, so that a long shift still writes the whole destination.
    shift %= length;
    std::memcpy (dst + shift, src, (length - shift) * sizeof (T));
    std::memcpy (dst, src + (length - shift), shift * sizeof (T));
}

extern template void vQNT_vCircShift<float> (const float*, unsigned int, float*, unsigned int);
extern template void vQNT_vCircShift<double> (const double*, unsigned int, double*, unsigned int);
