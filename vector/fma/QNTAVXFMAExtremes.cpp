// AVX+FMA: Element-wise extremes: the shared kernels.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avxfma
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ExtremesKernels.inl"
#include "vector/kernels/RunningMaxKernels.inl"
} // namespace qnt_avxfma

// The method includes below use this macro and the kernels alias, so QNTAVXFMA's extremes and
// running-maximum methods call the qnt_avxfma kernels compiled above.
#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/kernels/ExtremesMethods.inl"
#include "vector/kernels/RunningMaxMethods.inl"
