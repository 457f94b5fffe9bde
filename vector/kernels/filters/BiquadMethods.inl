// The biquad cascade methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>Biquad.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vBiquadProcess (double* samples, unsigned int count, double const* coefficients, double* delays,
                                     unsigned int numStages) const
{
    kernels::vBiquadProcessKernel (samples, count, coefficients, delays, numStages);
}

void QNT_SIMD_CLASS::vBiquadProcess (float* samples, unsigned int count, float const* coefficients, float* delays,
                                     unsigned int numStages) const
{
    kernels::vBiquadProcessKernel (samples, count, coefficients, delays, numStages);
}
