// The element-wise arithmetic kernels of the AVX implementation. The kernels are shared templates,
// instantiated here inside qnt_avx so that code compiled for this instruction set stays with it.
#include "QNTAVX.h"
#include "AVXLanes.h"

namespace qnt_avx
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/ArithmeticKernels.inl"
} // namespace qnt_avx

// The two-array form passes b both as the second input and as the output, so the sums overwrite b
// in place; the kernel template is the same one the three-array form uses, so it has to handle an
// output that is the very same array as an input.
void QNTAVX::vAdd (float const* a, float* b, unsigned int n) const { qnt_avx::vAddKernel (a, b, b, n); }
void QNTAVX::vAdd (double const* a, double* b, unsigned int n) const { qnt_avx::vAddKernel (a, b, b, n); }

// The three-array forms pass their arguments straight through; out may alias a or b, and every
// element operation is rounded on its own, because this class has no fused multiply-add.
void QNTAVX::vAdd (float const* a, float const* b, float* out, unsigned int n) const
{
    qnt_avx::vAddKernel (a, b, out, n);
}

void QNTAVX::vAdd (double const* a, double const* b, double* out, unsigned int n) const
{
    qnt_avx::vAddKernel (a, b, out, n);
}

void QNTAVX::vSub (float const* a, float const* b, float* out, unsigned int n) const
{
    qnt_avx::vSubKernel (a, b, out, n);
}

void QNTAVX::vSub (double const* a, double const* b, double* out, unsigned int n) const
{
    qnt_avx::vSubKernel (a, b, out, n);
}

// This is the same in-place pattern as vAdd: with a = {2, 3} and b = {4, 5}, b ends as {8, 15}.
void QNTAVX::vMul (float const* a, float* b, unsigned int n) const { qnt_avx::vMulKernel (a, b, b, n); }
void QNTAVX::vMul (double const* a, double* b, unsigned int n) const { qnt_avx::vMulKernel (a, b, b, n); }

void QNTAVX::vMul (float const* a, float const* b, float* out, unsigned int n) const
{
    qnt_avx::vMulKernel (a, b, out, n);
}

void QNTAVX::vMul (double const* a, double const* b, double* out, unsigned int n) const
{
    qnt_avx::vMulKernel (a, b, out, n);
}

// These are mixed-type products, with int inputs and float or double factors written to int
// outputs; how each product returns to int is decided in vMulIntKernel.
void QNTAVX::vMul (int const* a, float const* b, int* out, unsigned int n) const
{
    qnt_avx::vMulIntKernel (a, b, out, n);
}

void QNTAVX::vMul (int const* a, double const* b, int* out, unsigned int n) const
{
    qnt_avx::vMulIntKernel (a, b, out, n);
}

void QNTAVX::vDiv (float const* a, float const* b, float* out, unsigned int n) const
{
    qnt_avx::vDivKernel (a, b, out, n);
}

void QNTAVX::vDiv (double const* a, double const* b, double* out, unsigned int n) const
{
    qnt_avx::vDivKernel (a, b, out, n);
}

// The one-input kernels take the input and then the output, so passing one pointer for both makes
// any of them work in place.
void QNTAVX::vNeg (float const* a, float* out, unsigned int n) const { qnt_avx::vNegKernel (a, out, n); }
void QNTAVX::vNeg (double const* a, double* out, unsigned int n) const { qnt_avx::vNegKernel (a, out, n); }
void QNTAVX::vAbs (float const* a, float* out, unsigned int n) const { qnt_avx::vAbsKernel (a, out, n); }
void QNTAVX::vAbs (double const* a, double* out, unsigned int n) const { qnt_avx::vAbsKernel (a, out, n); }
void QNTAVX::vRec (float const* a, float* out, unsigned int n) const { qnt_avx::vRecKernel (a, out, n); }
void QNTAVX::vRec (double const* a, double* out, unsigned int n) const { qnt_avx::vRecKernel (a, out, n); }
// The single-pointer vSq overloads square in place by passing a as both input and output.
void QNTAVX::vSq (float* a, unsigned int n) const { qnt_avx::vSqKernel (a, a, n); }
void QNTAVX::vSq (double* a, unsigned int n) const { qnt_avx::vSqKernel (a, a, n); }
void QNTAVX::vSq (float const* a, float* out, unsigned int n) const { qnt_avx::vSqKernel (a, out, n); }
void QNTAVX::vSq (double const* a, double* out, unsigned int n) const { qnt_avx::vSqKernel (a, out, n); }
