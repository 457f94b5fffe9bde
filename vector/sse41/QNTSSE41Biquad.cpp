/*
 * Instantiates the shared biquad kernel in qnt_sse41 and forwards both vBiquadProcess overloads to
 * it unchanged, with samples and delays passed as writable arrays and numStages passed through.
 */
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/BiquadKernels.inl"
}

void QNTSSE41::vBiquadProcess (double* samples, unsigned int count, double const* coefficients, double* delays,
                               unsigned int numStages) const
{
    qnt_sse41::vBiquadProcessKernel (samples, count, coefficients, delays, numStages);
}

void QNTSSE41::vBiquadProcess (float* samples, unsigned int count, float const* coefficients, float* delays,
                               unsigned int numStages) const
{
    qnt_sse41::vBiquadProcessKernel (samples, count, coefficients, delays, numStages);
}
