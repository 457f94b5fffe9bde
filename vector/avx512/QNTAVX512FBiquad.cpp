// AVX-512F: The biquad cascade stays scalar. They are the AVX2+FMA class's methods, called on a stack object
// (no state), so the code and the bits are those of that class.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

void QNTAVX512F::vBiquadProcess (double* samples, unsigned int count, double const* coefficients, double* delays,
                                 unsigned int numStages) const
{
    QNTAVX2FMA().vBiquadProcess (samples, count, coefficients, delays, numStages);
}

void QNTAVX512F::vBiquadProcess (float* samples, unsigned int count, float const* coefficients, float* delays,
                                 unsigned int numStages) const
{
    QNTAVX2FMA().vBiquadProcess (samples, count, coefficients, delays, numStages);
}
