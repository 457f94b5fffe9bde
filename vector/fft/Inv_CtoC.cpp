/*
 * Inverse complex transform on split arrays. Each entry point runs the same out-of-place
 * Accelerate call. execute and executeTrue then make a scaling pass with the factor getScale gives
 * for their mode, while executeRaw makes none.
 */
#include "vector/fft/Inv_CtoC.h"

#include "vector/fft/FFTRoutines.h"

namespace vQNT_FFT
{
template <typename T> Inv_CtoC<T>::Inv_CtoC (unsigned int n) : fftData (std::make_unique<FFTData<Complex, T>> (n)) {}

template <typename T> Inv_CtoC<T>::~Inv_CtoC() = default;

template <typename T> void Inv_CtoC<T>::execute (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_INVERSE);
    // Standard gives 1/n, so for length 16 the result S is multiplied by 0.0625.
    detail::scale (outReal, outImag, getScale (Standard), fftData->length);
}

template <typename T> void Inv_CtoC<T>::executeRaw (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_INVERSE);
}

template <typename T> void Inv_CtoC<T>::executeTrue (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_INVERSE);
    // TrueScale gives 1, yet the pass still runs over both arrays.
    detail::scale (outReal, outImag, getScale (TrueScale), fftData->length);
}

template <typename T> T Inv_CtoC<T>::getScale (Scaling s) const noexcept
{
    return detail::inverseScale<T> (s, fftData->length);
}

template class Inv_CtoC<float>;
template class Inv_CtoC<double>;
} // namespace vQNT_FFT
