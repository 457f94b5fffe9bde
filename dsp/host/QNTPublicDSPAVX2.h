#pragma once

/** The host glue's per-sample copies compiled for AVX2 (QNTPublicDSPAVX2.cpp). Call them only
    while vQNT_heldLevel() is 8 or more. Audio thread; no allocation.
*/
struct QNTPublicDSPAVX2
{
    /** dst[i] = src[i] with NaN and infinity as 0 and the rest held within +-65536, i < n; the
        same values as the baseline copy.
    */
    static void copySanitised (const float* src, float* dst, unsigned n) noexcept;
};
