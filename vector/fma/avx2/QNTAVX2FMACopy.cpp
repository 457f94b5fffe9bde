// AVX2+FMA: Fill, clear and swap: the shared kernels.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

#include <cstring>

namespace qnt_avx2fma
{
#include "vector/kernels/elementwise/CopyKernels.inl"
} // namespace qnt_avx2fma

#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/kernels/elementwise/CopyMethods.inl"
