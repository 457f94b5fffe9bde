// AVX-512F: Multiply-add kernels. The sum-product runs on 512-bit vectors, the rest are the fused
// classes' 256-bit kernels; every formula is per element, so both widths give the same bits.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/MultiplyAddKernels.inl"
#include "vector/fma/FusedMultiplyAddKernels.inl"
} // namespace qnt_avx512f_ymm

namespace qnt_avx512f
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/MultiplyAddKernels.inl"
} // namespace qnt_avx512f

namespace qnt_avx512f_multiply_add
{
using namespace qnt_avx512f_ymm;
using qnt_avx512f::vAddMulKernel;
} // namespace qnt_avx512f_multiply_add

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_multiply_add;
#include "vector/fma/FusedMultiplyAddMethods.inl"
