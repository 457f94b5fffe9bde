// AVX-512F: The element-wise arithmetic. Sums, differences, products, squares and the float
// reciprocal run on 512-bit vectors; the rest are the fused classes' 256-bit kernels. Every formula
// is one rounding per element, so both widths give the same bits.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ArithmeticKernels.inl"
} // namespace qnt_avx512f_ymm

namespace qnt_avx512f
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ArithmeticKernels.inl"
} // namespace qnt_avx512f

namespace qnt_avx512f_arithmetic
{
using namespace qnt_avx512f_ymm;
using qnt_avx512f::vAddKernel;
using qnt_avx512f::vMulKernel;
using qnt_avx512f::vSqKernel;
using qnt_avx512f::vSubKernel;
inline void vRecKernel (const float* a, float* out, unsigned int n) { qnt_avx512f::vRecKernel (a, out, n); }
inline void vRecKernel (const double* a, double* out, unsigned int n) { qnt_avx512f_ymm::vRecKernel (a, out, n); }
} // namespace qnt_avx512f_arithmetic

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_arithmetic;
#include "vector/kernels/ArithmeticMethods.inl"
