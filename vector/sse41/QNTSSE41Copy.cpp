// The fill, clear and swap kernels of the SSE4.1 implementation. The kernels are shared templates,
// instantiated here inside qnt_sse41 so that code compiled for this instruction set stays with it.
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

#include <cstring>

namespace qnt_sse41
{
#include "../kernels/CopyKernels.inl"
} // namespace qnt_sse41

void QNTSSE41::vClr (float* dst, unsigned int n) const { qnt_sse41::vClrKernel (dst, n); }
void QNTSSE41::vClr (double* dst, unsigned int n) const { qnt_sse41::vClrKernel (dst, n); }
void QNTSSE41::vFill (float* dst, float value, unsigned int n) const { qnt_sse41::vFillKernel (dst, value, n); }
void QNTSSE41::vFill (double* dst, double value, unsigned int n) const { qnt_sse41::vFillKernel (dst, value, n); }
void QNTSSE41::vSwap (float* a, float* b, unsigned int n) const { qnt_sse41::vSwapKernel (a, b, n); }
void QNTSSE41::vSwap (double* a, double* b, unsigned int n) const { qnt_sse41::vSwapKernel (a, b, n); }
