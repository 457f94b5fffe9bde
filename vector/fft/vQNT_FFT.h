#pragma once

// Power-of-two FFTs of float and double data.
//
//   vQNT_FFT::Fwd_RtoC<T> / Inv_CtoR<T>   real signal <-> packed half spectrum
//   vQNT_FFT::Fwd_CtoC<T> / Inv_CtoC<T>   complex <-> complex, split arrays
//
// Conventions for a length n: forward X[k] = sum x[j] e^(-2 pi i jk/n); inverse S[j] = sum Y[k]
// e^(+2 pi i jk/n). The packed half spectrum of a real signal holds n/2 complex slots: X[0] in the
// real part and X[n/2] in the imaginary part of slot 0 (both are real), X[k] in slot k otherwise.
// execute: forward unscaled, inverse divided by n, so a forward execute followed by an inverse
// execute returns the input; executeTrue: forward divided by n, inverse unscaled; executeRaw:
// neither. getScale reports the factor.
//
// Each wrapper owns an FFTData<DataType, T> (fftData) holding every buffer, so construction is
// set-up work (allocates, throws for a length that is not a power of two) and the execute calls
// are audio-thread safe. Code that works on the set-up directly can run the forward real transform
// into fftData->split (one-argument Fwd_RtoC::execute: packed 2X there) and call the two functions
// below on any FFTData<Real, T>.

#include "vector/fft/FFTData.h"
#include "vector/fft/Fwd_CtoC.h"
#include "vector/fft/Fwd_RtoC.h"
#include "vector/fft/Inv_CtoC.h"
#include "vector/fft/Inv_CtoR.h"
#include "vector/fft/vQNT_FFTTypes.h"

namespace vQNT_FFT
{
/** Fwd_RtoC<T>::execute on the given set-up: packed X of setupData->length input values. */
void Fwd_RtoC_execute (FFTData<Real, float>* setupData, const float* input, float* outReal, float* outImag) noexcept;
void Fwd_RtoC_execute (FFTData<Real, double>* setupData, const double* input, double* outReal,
                       double* outImag) noexcept;

/** Inv_CtoR<T>::executeRaw on the given set-up: S, unscaled, of a packed half spectrum. */
void Inv_CtoR_execute (FFTData<Real, float>* setupData, const float* inReal, const float* inImag,
                       float* output) noexcept;
void Inv_CtoR_execute (FFTData<Real, double>* setupData, const double* inReal, const double* inImag,
                       double* output) noexcept;
} // namespace vQNT_FFT
