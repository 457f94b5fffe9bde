#pragma once

// The lane sum of the widened reductions and decimators: the upper half of the vector is first added
// onto the lower half (lane k plus lane k + L/2), then the half-width lanes are added as the pairwise
// tree of the 256-bit classes. This is not a pairwise tree over all 16 (or 8) lanes, on purpose: it
// keeps the combination step of the fused classes after one extra fold. Include after AVX512Lanes.h.

namespace qnt_avx512f
{
template <typename T> inline T foldedLaneSum (typename Lanes<T>::V v)
{
    using L = Lanes<T>;
    alignas (64) T lanes[L::count];
    L::store (lanes, v);
    constexpr unsigned int half = L::count / 2;
    for (unsigned int k = 0; k < half; ++k)
        lanes[k] = lanes[k] + lanes[k + half];
    for (unsigned int width = half; width > 1; width /= 2)
        for (unsigned int k = 0; k < width / 2; ++k)
            lanes[k] = lanes[2 * k] + lanes[2 * k + 1];
    return lanes[0];
}
} // namespace qnt_avx512f
