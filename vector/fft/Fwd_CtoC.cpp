/*
 * Forward complex transform on split arrays. Every entry point runs the same out-of-place
 * Accelerate call on the owned set-up, and only executeTrue adds a scaling pass after it.
 */
#include "vector/fft/Fwd_CtoC.h"

#include "vector/fft/FFTRoutines.h"

namespace vQNT_FFT
{
template <typename T> Fwd_CtoC<T>::Fwd_CtoC (unsigned int n) : fftData (std::make_unique<FFTData<Complex, T>> (n)) {}

template <typename T> Fwd_CtoC<T>::~Fwd_CtoC() = default;

template <typename T> void Fwd_CtoC<T>::execute (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_FORWARD);
}

template <typename T> void Fwd_CtoC<T>::executeRaw (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    // This is identical to execute: both leave X unscaled.
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_FORWARD);
}

template <typename T> void Fwd_CtoC<T>::executeTrue (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_FORWARD);
    // getScale (TrueScale) is 1/n, so for n = 8 both arrays of 8 values are multiplied by 0.125.
    detail::scale (outReal, outImag, getScale (TrueScale), fftData->length);
}

template <typename T> T Fwd_CtoC<T>::getScale (Scaling s) const noexcept
{
    return detail::forwardScale<T> (s, fftData->length);
}

template class Fwd_CtoC<float>;
template class Fwd_CtoC<double>;
} // namespace vQNT_FFT
