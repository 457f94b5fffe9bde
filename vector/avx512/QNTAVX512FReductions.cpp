// AVX-512F: Reductions. The dot products run on 512-bit accumulators (blocks of 32 elements), folded
// to half width before the lane tree; the mean and the sum of squares are the fused classes' 256-bit
// kernels with their bits.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/avx512/AVX512Fold.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ReductionsKernels.inl"
#include "vector/fma/FusedReductionsKernels.inl"
} // namespace qnt_avx512f_ymm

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

namespace qnt_avx512f_reductions
{
using namespace qnt_avx512f_ymm;
using qnt_avx512f::fusedDotProductKernel;
using qnt_avx512f::fusedDotProduct2Kernel;
} // namespace qnt_avx512f_reductions

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_reductions;
#include "vector/fma/FusedReductionsMethods.inl"
