#pragma once

#include "vector/fft/FFTData.h"

#include <memory>

namespace vQNT_FFT
{
/** Forward complex transform: X of n complex values given as split arrays, unscaled by execute.
    Inputs are only read; the outputs may be the input arrays themselves.

    Constructed on the set-up thread (allocates, may throw); the execute calls allocate, lock and
    throw nothing and may run on the audio thread, one thread at a time per object.
*/
template <typename T> class Fwd_CtoC
{
public:
    /** A transform of length n. Throws std::runtime_error "vQNT_FFT: FFT length is not a power of
        two" for any other n, std::bad_alloc when memory runs out.
    */
    explicit Fwd_CtoC (unsigned int n);

    ~Fwd_CtoC();

    /** X. n values per array. */
    void execute (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept;

    /** X. */
    void executeRaw (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept;

    /** X / n. */
    void executeTrue (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept;

    /** The factor of execute for Standard (1), of executeTrue for any other value (1/n). */
    T getScale (Scaling s) const noexcept;

    /** The set-up, owned. */
    std::unique_ptr<FFTData<Complex, T>> fftData;
};

extern template class Fwd_CtoC<float>;
extern template class Fwd_CtoC<double>;
} // namespace vQNT_FFT
