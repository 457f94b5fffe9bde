// AVX2+FMA: Element-wise extremes: the shared kernels.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx2fma
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/reductions/ExtremesKernels.inl"
#include "vector/kernels/reductions/RunningMaxKernels.inl"
} // namespace qnt_avx2fma

// Both method includes use the macro and alias set here, so QNTAVX2FMA's extremes and
// running-maximum methods call the kernels above, built with this class's AVX2 and FMA flags.
#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/kernels/reductions/ExtremesMethods.inl"
#include "vector/kernels/reductions/RunningMaxMethods.inl"
