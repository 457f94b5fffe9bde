#pragma once

#include "vector/biquad/Biquad.h"

namespace vQNT_biquad
{
/** A biquad cascade whose single-sample path is its own; blocks and state as in Biquad.
    One thread at a time.
*/
template <typename T> class Scalar : public Biquad<T>
{
public:
    /** Capacity 0, no stages. */
    Scalar() = default;

    /** Capacity for maxStagesToHold stages, none in use. */
    explicit Scalar (unsigned int maxStagesToHold) : Biquad<T> (maxStagesToHold) {}

    /** Filters one sample in place, bit for bit as the block kernel would. Audio thread. */
    void processSample (T* sample) noexcept override { this->filterSample (sample); }
};

extern template class Scalar<float>;
extern template class Scalar<double>;
} // namespace vQNT_biquad
