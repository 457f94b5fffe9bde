/*
 * Inverse real transform from the packed half spectrum. inverseReal unpacks S into n output
 * values, and execute then multiplies them by 1/n. The interleaved form first splits its input
 * into the set-up's split arrays and reuses the two-array execute, so both execute forms scale the
 * same way.
 */
#include "vector/fft/Inv_CtoR.h"

#include "vector/fft/FFTRoutines.h"

namespace vQNT_FFT
{
template <typename T> Inv_CtoR<T>::Inv_CtoR (unsigned int n) : fftData (std::make_unique<FFTData<Real, T>> (n)) {}

template <typename T> Inv_CtoR<T>::~Inv_CtoR() = default;

template <typename T> void Inv_CtoR<T>::execute (const T* inReal, const T* inImag, T* output) noexcept
{
    detail::inverseReal (*fftData, inReal, inImag, output);
    // All n outputs are scaled, including the 0 that inverseReal writes for length 1.
    detail::scale (output, getScale (Standard), fftData->length);
}

template <typename T> void Inv_CtoR<T>::executeRaw (const T* inReal, const T* inImag, T* output) noexcept
{
    detail::inverseReal (*fftData, inReal, inImag, output);
}

template <typename T> void Inv_CtoR<T>::executeTrue (const T* inReal, const T* inImag, T* output) noexcept
{
    detail::inverseReal (*fftData, inReal, inImag, output);
    detail::scale (output, getScale (TrueScale), fftData->length);
}

template <typename T> void Inv_CtoR<T>::execute (const T* input, T* output) noexcept
{
    // This form once returned without writing anything. The interleaved spectrum is split into
    // fftData->split and transformed from there like the two-array form.
    auto& d = *fftData;
    const auto split = detail::splitOf (d.split.realp, d.split.imagp);
    // The n values become n/2 pairs: for n = 8, re[0..3] and im[0..3] come from the 8 interleaved
    // inputs.
    detail::pack (input, &split, d.length / 2);
    execute (d.split.realp, d.split.imagp, output);
}

template <typename T> T Inv_CtoR<T>::getScale (Scaling s) const noexcept
{
    return detail::inverseScale<T> (s, fftData->length);
}

template class Inv_CtoR<float>;
template class Inv_CtoR<double>;
} // namespace vQNT_FFT
