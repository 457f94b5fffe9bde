// AVX-512F: The dot products run on 512-bit accumulators (blocks of 32 elements), folded to half width
// before the lane tree. The others are the AVX2+FMA class's methods, called on a stack object (no state):
// the same code and bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/avx512/AVX512Fold.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

namespace qnt_avx512f
{
/** The accumulators added in index order, folded, then the half-width lane tree. */
template <typename T, unsigned int numAccumulators>
inline T reductionCombine (const typename Lanes<T>::V (&accumulators)[numAccumulators])
{
    auto total = accumulators[0];
    for (unsigned int m = 1; m < numAccumulators; ++m)
        total = add (total, accumulators[m]);
    return foldedLaneSum<T> (total);
}

#include "vector/fma/FusedReductionsKernels.inl"
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

void QNTAVX512F::mean (float const* values, float* out, unsigned int count) const
{
    QNTAVX2FMA().mean (values, out, count);
}

void QNTAVX512F::mean (double const* values, double* out, unsigned int count) const
{
    QNTAVX2FMA().mean (values, out, count);
}

void QNTAVX512F::meanSq (float const* values, float* out, unsigned int count) const
{
    QNTAVX2FMA().meanSq (values, out, count);
}

void QNTAVX512F::meanSq (double const* values, double* out, unsigned int count) const
{
    QNTAVX2FMA().meanSq (values, out, count);
}

void QNTAVX512F::sumSq (float const* values, float* out, unsigned int count) const
{
    QNTAVX2FMA().sumSq (values, out, count);
}

void QNTAVX512F::sumSq (double const* values, double* out, unsigned int count) const
{
    QNTAVX2FMA().sumSq (values, out, count);
}

void QNTAVX512F::dotProduct (float const* a, float const* b, float* out, unsigned int count) const
{
    kernels::fusedDotProductKernel (a, b, out, count);
}

void QNTAVX512F::dotProduct (double const* a, double const* b, double* out, unsigned int count) const
{
    kernels::fusedDotProductKernel (a, b, out, count);
}

void QNTAVX512F::dotProduct2 (float const* a, float const* b, float const* c, float* outA, float* outB,
                              unsigned int count) const
{
    kernels::fusedDotProduct2Kernel (a, b, c, outA, outB, count);
}

void QNTAVX512F::dotProduct2 (double const* a, double const* b, double const* c, double* outA, double* outB,
                              unsigned int count) const
{
    kernels::fusedDotProduct2Kernel (a, b, c, outA, outB, count);
}
