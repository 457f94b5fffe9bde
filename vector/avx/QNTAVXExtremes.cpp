/*
 * Instantiates the shape, extremes and running-maximum kernel templates inside qnt_avx, then
 * expands the shared QNTAVX method bodies through the kernels alias.
 */
#include "vector/avx/AVXLanes.h"
#include "vector/avx/QNTAVX.h"

namespace qnt_avx
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ExtremesKernels.inl"
#include "vector/kernels/RunningMaxKernels.inl"
} // namespace qnt_avx

#define QNT_SIMD_CLASS QNTAVX
namespace kernels = qnt_avx;
#include "vector/kernels/ExtremesMethods.inl"
#include "vector/kernels/RunningMaxMethods.inl"
