// AVX+FMA: Convolution and decimation, fused.
#define QNT_FMA_NAMESPACE qnt_avxfma

#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/fma/FMALanes.h"

#include <cstring>

namespace qnt_avxfma
{
#include "vector/kernels/complex/ConvolutionKernels.inl"
#include "vector/fma/FusedConvolutionKernels.inl"
} // namespace qnt_avxfma

// The methods include uses this macro and the alias, tying QNTAVXFMA's convolution methods to the
// shared and fused qnt_avxfma kernels above.
#define QNT_SIMD_CLASS QNTAVXFMA
namespace kernels = qnt_avxfma;
#include "vector/fma/FusedConvolutionMethods.inl"
