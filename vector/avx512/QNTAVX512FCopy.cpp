// AVX-512F: Fill (512-bit stores), clear and swap.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/FMALanes.h"

#include <cstring>

namespace qnt_avx512f_ymm
{
#include "vector/kernels/CopyKernels.inl"
} // namespace qnt_avx512f_ymm

namespace qnt_avx512f
{
#include "vector/kernels/CopyKernels.inl"
} // namespace qnt_avx512f

namespace qnt_avx512f_copy
{
using namespace qnt_avx512f_ymm;
using qnt_avx512f::vFillKernel;
} // namespace qnt_avx512f_copy

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_copy;
#include "vector/kernels/CopyMethods.inl"
