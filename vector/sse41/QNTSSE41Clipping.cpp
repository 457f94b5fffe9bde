/*
 * Instantiates the shared clipping kernels in qnt_sse41, then builds QNTSSE41's clipping methods
 * from ClippingMethods.inl through QNT_SIMD_CLASS and the kernels alias.
 */
#include "vector/sse41/QNTSSE41.h"
#include "vector/sse41/SSE41Lanes.h"

#include <bit>

namespace qnt_sse41
{
#include "vector/kernels/elementwise/ClippingKernels.inl"
#include "vector/kernels/elementwise/ElementwiseShape.inl"
} // namespace qnt_sse41

#define QNT_SIMD_CLASS QNTSSE41
namespace kernels = qnt_sse41;
#include "vector/kernels/elementwise/ClippingMethods.inl"
