// AVX2+FMA: Convolution and decimation, fused.
#define QNT_FMA_NAMESPACE qnt_avx2fma

#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/FMALanes.h"

#include <cstring>

namespace qnt_avx2fma
{
#include "vector/kernels/complex/ConvolutionKernels.inl"
#include "vector/fma/FusedConvolutionKernels.inl"
} // namespace qnt_avx2fma

// The methods include uses this macro and the alias, tying QNTAVX2FMA's convolution methods to the
// shared and fused qnt_avx2fma kernels declared above.
#define QNT_SIMD_CLASS QNTAVX2FMA
namespace kernels = qnt_avx2fma;
#include "vector/fma/FusedConvolutionMethods.inl"
