/*
 * Free-function forms of the real transforms, working on a caller-owned set-up that must not be
 * null because it is dereferenced. Neither makes a scaling pass: the forward form gives packed X
 * and the inverse gives S unscaled, so a caller who wants the signal back multiplies by 1/n.
 */
#include "vector/fft/vQNT_FFT.h"

#include "vector/fft/FFTRoutines.h"

namespace vQNT_FFT
{
void Fwd_RtoC_execute (FFTData<Real, float>* setupData, const float* input, float* outReal, float* outImag) noexcept
{
    detail::forwardReal (*setupData, input, outReal, outImag);
}

void Fwd_RtoC_execute (FFTData<Real, double>* setupData, const double* input, double* outReal, double* outImag) noexcept
{
    detail::forwardReal (*setupData, input, outReal, outImag);
}

void Inv_CtoR_execute (FFTData<Real, float>* setupData, const float* inReal, const float* inImag,
                       float* output) noexcept
{
    detail::inverseReal (*setupData, inReal, inImag, output);
}

void Inv_CtoR_execute (FFTData<Real, double>* setupData, const double* inReal, const double* inImag,
                       double* output) noexcept
{
    detail::inverseReal (*setupData, inReal, inImag, output);
}
} // namespace vQNT_FFT
