// AVX+FMA: Element-wise extremes: the shared kernels.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avxfma
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/reductions/ExtremesKernels.inl"
#include "vector/kernels/reductions/RunningMaxKernels.inl"
} // namespace qnt_avxfma

// Both method includes use the macro and alias set here, so QNTAVXFMA's extremes and
// running-maximum methods call the kernels above, built with this class's AVX and FMA flags.
#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/kernels/reductions/ExtremesMethods.inl"
#include "vector/kernels/reductions/RunningMaxMethods.inl"
