// The fill, clear and swap kernels of the AVX implementation. The kernels are shared templates,
// instantiated here inside qnt_avx so that code compiled for this instruction set stays with it.
#include "QNTAVX.h"
#include "AVXLanes.h"

#include <cstring>

namespace qnt_avx
{
#include "../kernels/CopyKernels.inl"
} // namespace qnt_avx

void QNTAVX::vClr (float* dst, unsigned int n) const { qnt_avx::vClrKernel (dst, n); }
void QNTAVX::vClr (double* dst, unsigned int n) const { qnt_avx::vClrKernel (dst, n); }
void QNTAVX::vFill (float* dst, float value, unsigned int n) const { qnt_avx::vFillKernel (dst, value, n); }
void QNTAVX::vFill (double* dst, double value, unsigned int n) const { qnt_avx::vFillKernel (dst, value, n); }
void QNTAVX::vSwap (float* a, float* b, unsigned int n) const { qnt_avx::vSwapKernel (a, b, n); }
void QNTAVX::vSwap (double* a, double* b, unsigned int n) const { qnt_avx::vSwapKernel (a, b, n); }
