/*
 * Instantiates the mid-side kernel templates in qnt_avx and expands their shared QNTAVX method
 * bodies through the kernels alias.
 */
#include "vector/avx/AVXLanes.h"
#include "vector/avx/QNTAVX.h"

namespace qnt_avx
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/MidSideKernels.inl"
} // namespace qnt_avx

#define QNT_SIMD_CLASS QNTAVX
namespace kernels = qnt_avx;
#include "vector/kernels/elementwise/MidSideMethods.inl"
