// AVX-512F: The mid/side matrix on 512-bit vectors (32 floats or 16 doubles a step) and the fused
// classes' 256-bit crossfade. The matrix is per element, so its bits do not depend on the width.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/MidSideKernels.inl"
#include "vector/fma/FusedMidSideKernels.inl"
} // namespace qnt_avx512f_ymm

namespace qnt_avx512f
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/MidSideKernels.inl"
} // namespace qnt_avx512f

namespace qnt_avx512f_mid_side
{
using namespace qnt_avx512f_ymm;
using qnt_avx512f::vMidSideKernel;
} // namespace qnt_avx512f_mid_side

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_mid_side;
#include "vector/fma/FusedMidSideMethods.inl"
