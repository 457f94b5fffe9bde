/*
 * Sends the AVX class's float and double biquad calls to one kernel template instantiated inside
 * qnt_avx, so that code built with AVX flags stays with this class.
 */
#include "AVXLanes.h"
#include "QNTAVX.h"

namespace qnt_avx
{
#include "../kernels/BiquadKernels.inl"
}

void QNTAVX::vBiquadProcess (double* samples, unsigned int count, double const* coefficients, double* delays,
                             unsigned int numStages) const
{
    qnt_avx::vBiquadProcessKernel (samples, count, coefficients, delays, numStages);
}

void QNTAVX::vBiquadProcess (float* samples, unsigned int count, float const* coefficients, float* delays,
                             unsigned int numStages) const
{
    qnt_avx::vBiquadProcessKernel (samples, count, coefficients, delays, numStages);
}
