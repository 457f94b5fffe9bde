/*
 * Instantiates the clipping kernels inside qnt_avx; the shared methods file then defines QNTAVX's
 * overrides through QNT_SIMD_CLASS.
 */
#include "vector/avx/AVXLanes.h"
#include "vector/avx/QNTAVX.h"

#include <bit>

namespace qnt_avx
{
#include "vector/kernels/elementwise/ClippingKernels.inl"
#include "vector/kernels/elementwise/ElementwiseShape.inl"
} // namespace qnt_avx

#define QNT_SIMD_CLASS QNTAVX
namespace kernels = qnt_avx;
#include "vector/kernels/elementwise/ClippingMethods.inl"
