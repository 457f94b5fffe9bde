// AVX-512F: Polynomials on 512-bit vectors; the fused classes' 256-bit quadratic interpolation.
// The polynomial is per element, so its bits do not depend on the width.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/fma/FusedPolynomialsKernels.inl"
} // namespace qnt_avx512f_ymm

namespace qnt_avx512f
{
#include "vector/fma/FusedPolynomialsKernels.inl"
} // namespace qnt_avx512f

namespace qnt_avx512f_polynomials
{
using namespace qnt_avx512f_ymm;
using qnt_avx512f::vPolyKernel;
} // namespace qnt_avx512f_polynomials

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_polynomials;
#include "vector/kernels/PolynomialsMethods.inl"
