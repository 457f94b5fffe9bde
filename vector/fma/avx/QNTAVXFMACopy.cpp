// AVX+FMA: Fill, clear and swap: the shared kernels.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

#include <cstring>

namespace qnt_avxfma
{
#include "vector/kernels/elementwise/CopyKernels.inl"
} // namespace qnt_avxfma

#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/kernels/elementwise/CopyMethods.inl"
