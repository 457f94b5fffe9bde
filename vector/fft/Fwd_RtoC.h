#pragma once

#include "vector/fft/FFTData.h"

#include <memory>

namespace vQNT_FFT
{
/** Forward transform of n real values to their packed half spectrum: n/2 values per part, X[0]
    in outReal[0], X[n/2] in outImag[0], X[k] in slot k for 0 < k < n/2.

    Constructed on the set-up thread (allocates, may throw); the execute calls allocate, lock and
    throw nothing and may run on the audio thread, one thread at a time per object.
*/
template <typename T> class Fwd_RtoC
{
public:
    /** A transform of length n. Throws std::runtime_error "vQNT_FFT: FFT length is not a power of
        two" for any other n, std::bad_alloc when memory runs out.
    */
    explicit Fwd_RtoC (unsigned int n);

    ~Fwd_RtoC();

    /** Packed X of the n input values. */
    void execute (const T* input, T* outReal, T* outImag) noexcept;

    /** The same as execute. */
    void executeRaw (const T* input, T* outReal, T* outImag) noexcept;

    /** Packed X / n. */
    void executeTrue (const T* input, T* outReal, T* outImag) noexcept;

    /** Packed 2X, left in fftData->split for the caller to read (twice what execute writes). */
    void execute (const T* input) noexcept;

    /** The factor against X: 1 for Standard, 1/n for any other value. */
    T getScale (Scaling s) const noexcept;

    /** The set-up, owned. */
    std::unique_ptr<FFTData<Real, T>> fftData;
};

extern template class Fwd_RtoC<float>;
extern template class Fwd_RtoC<double>;
} // namespace vQNT_FFT
