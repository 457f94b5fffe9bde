/*
 * Explicitly instantiates the cascade classes in float and double to match the extern declarations
 * in their headers, and defines the free kernel front end that forwards to the vector object.
 */
#include "vQNT_biquad.h"

namespace vQNT_biquad
{
template class Biquad<float>;
template class Biquad<double>;
template class Scalar<float>;
template class Scalar<double>;
template class Vectorized<float>;
template class Vectorized<double>;
} // namespace vQNT_biquad

void vQNT_vBiquadProcess (float* samples, unsigned int count, const float* coefficients, float* delays,
                          unsigned int numStages)
{
    // A stage count of 0 returns before the kernel is reached and leaves the samples untouched.
    if (numStages != 0)
        vQNT_simd->vBiquadProcess (samples, count, coefficients, delays, numStages);
}

void vQNT_vBiquadProcess (double* samples, unsigned int count, const double* coefficients, double* delays,
                          unsigned int numStages)
{
    if (numStages != 0)
        vQNT_simd->vBiquadProcess (samples, count, coefficients, delays, numStages);
}
