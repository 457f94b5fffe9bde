/*
 * Instantiates the reduction kernels inside qnt_avx and forwards the QNTAVX mean, sum-of-squares
 * and dot-product overloads to them; meanSq alone is built from another method, calling this
 * object's sumSq and then dividing the result it wrote.
 */
#include "AVXLanes.h"
#include "QNTAVX.h"

namespace qnt_avx
{
#include "../kernels/ReductionsKernels.inl"
}

void QNTAVX::mean (float const* values, float* out, unsigned int count) const
{
    qnt_avx::meanKernel (values, out, count);
}

void QNTAVX::mean (double const* values, double* out, unsigned int count) const
{
    qnt_avx::meanKernel (values, out, count);
}

// The mean square is this object's own sum of squares, divided by the count (0 / 0 for no values).
void QNTAVX::meanSq (float const* values, float* out, unsigned int count) const
{
    // sumSq must run first, since the division reads back what it stored in *out; if it stores 14
    // for a count of 3, *out becomes 14 / 3, about 4.667.
    sumSq (values, out, count);
    *out = *out / static_cast<float> (count);
}

void QNTAVX::meanSq (double const* values, double* out, unsigned int count) const
{
    sumSq (values, out, count);
    *out = *out / static_cast<double> (count);
}

void QNTAVX::sumSq (float const* values, float* out, unsigned int count) const
{
    qnt_avx::sumSqKernel (values, out, count);
}

void QNTAVX::sumSq (double const* values, double* out, unsigned int count) const
{
    qnt_avx::sumSqKernel (values, out, count);
}

void QNTAVX::dotProduct (float const* a, float const* b, float* out, unsigned int count) const
{
    qnt_avx::dotProductKernel (a, b, out, count);
}

void QNTAVX::dotProduct (double const* a, double const* b, double* out, unsigned int count) const
{
    qnt_avx::dotProductKernel (a, b, out, count);
}

void QNTAVX::dotProduct2 (float const* a, float const* b, float const* c, float* outA, float* outB,
                          unsigned int count) const
{
    qnt_avx::dotProduct2Kernel (a, b, c, outA, outB, count);
}

void QNTAVX::dotProduct2 (double const* a, double const* b, double const* c, double* outA, double* outB,
                          unsigned int count) const
{
    qnt_avx::dotProduct2Kernel (a, b, c, outA, outB, count);
}
