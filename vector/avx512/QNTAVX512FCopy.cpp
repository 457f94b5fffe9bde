// AVX-512F: Fill on 512-bit stores. The others are the AVX2+FMA class's methods, called on a stack object
// (no state): the same code and bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

#include <cstring>

namespace qnt_avx512f
{
#include "vector/kernels/elementwise/CopyKernels.inl"
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

void QNTAVX512F::vClr (float* dst, unsigned int n) const { QNTAVX2FMA().vClr (dst, n); }

void QNTAVX512F::vClr (double* dst, unsigned int n) const { QNTAVX2FMA().vClr (dst, n); }

void QNTAVX512F::vFill (float* dst, float value, unsigned int n) const { kernels::vFillKernel (dst, value, n); }

void QNTAVX512F::vFill (double* dst, double value, unsigned int n) const { kernels::vFillKernel (dst, value, n); }

void QNTAVX512F::vSwap (float* a, float* b, unsigned int n) const { QNTAVX2FMA().vSwap (a, b, n); }

void QNTAVX512F::vSwap (double* a, double* b, unsigned int n) const { QNTAVX2FMA().vSwap (a, b, n); }
