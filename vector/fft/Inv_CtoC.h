#pragma once

#include "vector/fft/FFTData.h"

#include <memory>

namespace vQNT_FFT
{
/** Inverse complex transform: S of n complex values given as split arrays; execute divides by n.
    Inputs are only read; the outputs may be the input arrays themselves.

    Constructed on the set-up thread (allocates, may throw); the execute calls allocate, lock and
    throw nothing and may run on the audio thread, one thread at a time per object.
*/
template <typename T> class Inv_CtoC
{
public:
    /** A transform of length n. Throws std::runtime_error "vQNT_FFT: FFT length is not a power of
        two" for any other n, std::bad_alloc when memory runs out.
    */
    explicit Inv_CtoC (unsigned int n);

    ~Inv_CtoC();

    /** S / n. n values per array. */
    void execute (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept;

    /** S, unscaled. */
    void executeRaw (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept;

    /** S, multiplied by 1 (which flushes denormals when the thread does). */
    void executeTrue (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept;

    /** The factor of execute for Standard (1/n), of executeTrue for any other value (1). */
    T getScale (Scaling s) const noexcept;

    /** The set-up, owned. */
    std::unique_ptr<FFTData<Complex, T>> fftData;
};

extern template class Inv_CtoC<float>;
extern template class Inv_CtoC<double>;
} // namespace vQNT_FFT
