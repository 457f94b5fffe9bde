#pragma once

#include "vector/biquad/Biquad.h"

#include <memory>

namespace vQNT_biquad
{
/** The biquad cascade that the DSP blocks hold: block processing through the vector kernel, with
    the behaviour of Biquad throughout. Each object owns a private implementation object of its
    own, made by every constructor (the copy constructor too) and kept across assignment.
    One thread at a time.
*/
template <typename T> class Vectorized : public Biquad<T>
{
public:
    /** Capacity 0, no stages. */
    Vectorized() : impl (std::make_unique<Impl>()) {}

    /** Capacity for maxStagesToHold stages, none in use. */
    explicit Vectorized (unsigned int maxStagesToHold) : Biquad<T> (maxStagesToHold), impl (std::make_unique<Impl>()) {}

    /** A copy of the other cascade with a fresh implementation object. */
    Vectorized (const Vectorized& other) : Biquad<T> (other), impl (std::make_unique<Impl>()) {}

    /** The cascade assignment; this object's implementation object stays. */
    Vectorized& operator= (const Vectorized& other)
    {
        Biquad<T>::operator= (other);
        return *this;
    }

    ~Vectorized() override = default;

    void clear() noexcept override { Biquad<T>::clear(); }
    void copyDelays (const Biquad<T>& other) noexcept override { Biquad<T>::copyDelays (other); }
    void getDelays (T* dst) const noexcept override { Biquad<T>::getDelays (dst); }
    void process (T* samples, unsigned int count) noexcept override { Biquad<T>::process (samples, count); }
    bool setCoefficients (unsigned int numStagesToUse, const double* values) noexcept override
    {
        return Biquad<T>::setCoefficients (numStagesToUse, values);
    }

private:
    /** The private implementation object: it holds nothing and nothing reads it. */
    struct Impl
    {
    };

    std::unique_ptr<Impl> impl;
};

extern template class Vectorized<float>;
extern template class Vectorized<double>;
} // namespace vQNT_biquad
