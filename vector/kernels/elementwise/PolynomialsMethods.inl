// The quadratic interpolation and polynomial methods, forwarding to their kernels: written once for
// every implementation. Included at the end of QNT<Set>Polynomials.cpp after
// `#define QNT_SIMD_CLASS <the class>` and `namespace kernels = <its namespace>;`, so each call reaches
// the kernel templates instantiated in that namespace, in a file compiled with that instruction set's
// flags. Includes nothing.

void QNT_SIMD_CLASS::vInterpQuad (float const* a, float const* b, float* c, unsigned int count) const
{
    kernels::vInterpQuadKernel (a, b, c, count);
}

void QNT_SIMD_CLASS::vInterpQuad (double const* a, double const* b, double* c, unsigned int count) const
{
    kernels::vInterpQuadKernel (a, b, c, count);
}

void QNT_SIMD_CLASS::vPoly (float const* a, float const* b, unsigned int numCoefficients, float* c,
                            unsigned int count) const
{
    kernels::vPolyKernel (a, b, numCoefficients, c, count);
}

void QNT_SIMD_CLASS::vPoly (double const* a, double const* b, unsigned int numCoefficients, double* c,
                            unsigned int count) const
{
    kernels::vPolyKernel (a, b, numCoefficients, c, count);
}
