/*
 * Forward real transform. Each entry point packs the input into the set-up's split arrays and
 * transforms it there. The three-output forms halve that 2X into the caller's arrays, while the
 * one-argument form leaves 2X in split.
 */
#include "vector/fft/Fwd_RtoC.h"

#include "vector/fft/FFTRoutines.h"

namespace vQNT_FFT
{
template <typename T> Fwd_RtoC<T>::Fwd_RtoC (unsigned int n) : fftData (std::make_unique<FFTData<Real, T>> (n)) {}

template <typename T> Fwd_RtoC<T>::~Fwd_RtoC() = default;

template <typename T> void Fwd_RtoC<T>::execute (const T* input, T* outReal, T* outImag) noexcept
{
    detail::forwardReal (*fftData, input, outReal, outImag);
}

template <typename T> void Fwd_RtoC<T>::executeRaw (const T* input, T* outReal, T* outImag) noexcept
{
    detail::forwardReal (*fftData, input, outReal, outImag);
}

template <typename T> void Fwd_RtoC<T>::executeTrue (const T* input, T* outReal, T* outImag) noexcept
{
    detail::forwardReal (*fftData, input, outReal, outImag);
    // Only n/2 values per part are scaled, by 1/n: for n = 8, four values in each array are
    // multiplied by 0.125.
    detail::scale (outReal, outImag, getScale (TrueScale), fftData->length / 2);
}

template <typename T> void Fwd_RtoC<T>::execute (const T* input) noexcept
{
    detail::forwardRealIntoSplit (*fftData, input);
}

template <typename T> T Fwd_RtoC<T>::getScale (Scaling s) const noexcept
{
    return detail::forwardScale<T> (s, fftData->length);
}

template class Fwd_RtoC<float>;
template class Fwd_RtoC<double>;
} // namespace vQNT_FFT
