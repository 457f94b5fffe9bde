#include "vector/fft/Fwd_CtoC.h"

#include "vector/fft/FFTRoutines.h"

namespace vQNT_FFT
{
template <typename T>
Fwd_CtoC<T>::Fwd_CtoC (unsigned int n) : fftData (std::make_unique<FFTData<Complex, T>> (n))
{
}

template <typename T>
Fwd_CtoC<T>::~Fwd_CtoC() = default;

template <typename T>
void Fwd_CtoC<T>::execute (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_FORWARD);
}

template <typename T>
void Fwd_CtoC<T>::executeRaw (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_FORWARD);
}

template <typename T>
void Fwd_CtoC<T>::executeTrue (const T* inReal, const T* inImag, T* outReal, T* outImag) noexcept
{
    detail::complexTransform (*fftData, inReal, inImag, outReal, outImag, vDSP_FFT_FORWARD);
    const T factor = detail::reciprocalLength<T> (fftData->length);
    detail::scale (outReal, factor, fftData->length);
    detail::scale (outImag, factor, fftData->length);
}

template <typename T>
T Fwd_CtoC<T>::getScale (Scaling s) const noexcept
{
    return s == Standard ? T (1) : detail::reciprocalLength<T> (fftData->length);
}

template class Fwd_CtoC<float>;
template class Fwd_CtoC<double>;
} // namespace vQNT_FFT
