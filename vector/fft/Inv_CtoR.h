#pragma once

#include "vector/fft/FFTData.h"

#include <memory>

namespace vQNT_FFT
{
/** Inverse transform of a packed half spectrum (the layout Fwd_RtoC writes) to n real values,
    completed to the Hermitian spectrum Y[n - k] = conj (Y[k]). The spectrum is only read.

    Constructed on the set-up thread (allocates, may throw); the execute calls allocate, lock and
    throw nothing and may run on the audio thread, one thread at a time per object.
*/
template <typename T> class Inv_CtoR
{
public:
    /** A transform of length n. Throws std::runtime_error "vQNT_FFT: FFT length is not a power of
        two" for any other n, std::bad_alloc when memory runs out.
    */
    explicit Inv_CtoR (unsigned int n);

    ~Inv_CtoR();

    /** S / n from n/2 values per part: the signal whose execute spectrum was given. */
    void execute (const T* inReal, const T* inImag, T* output) noexcept;

    /** S, unscaled. */
    void executeRaw (const T* inReal, const T* inImag, T* output) noexcept;

    /** S, multiplied by 1 (which flushes denormals when the thread does). */
    void executeTrue (const T* inReal, const T* inImag, T* output) noexcept;

    /** S / n from the packed spectrum given interleaved in n values (re[0], im[0], re[1], im[1],
        ...), as its pairs would be stored one after the other.
    */
    void execute (const T* input, T* output) noexcept;

    /** The factor against S: 1/n for Standard, 1 for any other value. */
    T getScale (Scaling s) const noexcept;

    /** The set-up, owned. */
    std::unique_ptr<FFTData<Real, T>> fftData;
};

extern template class Inv_CtoR<float>;
extern template class Inv_CtoR<double>;
} // namespace vQNT_FFT
