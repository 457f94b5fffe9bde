// The element-wise arithmetic kernels of the SSE4.1 implementation. The kernels are shared templates,
// instantiated here inside qnt_sse41 so that code compiled for this instruction set stays with it.
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/ArithmeticKernels.inl"
} // namespace qnt_sse41

// The two-pointer form passes b as both the second input and the output. The kernel therefore runs
// with out aliasing b, and b[i] becomes a[i] + b[i].
void QNTSSE41::vAdd (float const* a, float* b, unsigned int n) const { qnt_sse41::vAddKernel (a, b, b, n); }
void QNTSSE41::vAdd (double const* a, double* b, unsigned int n) const { qnt_sse41::vAddKernel (a, b, b, n); }

void QNTSSE41::vAdd (float const* a, float const* b, float* out, unsigned int n) const
{
    qnt_sse41::vAddKernel (a, b, out, n);
}

void QNTSSE41::vAdd (double const* a, double const* b, double* out, unsigned int n) const
{
    qnt_sse41::vAddKernel (a, b, out, n);
}

void QNTSSE41::vSub (float const* a, float const* b, float* out, unsigned int n) const
{
    qnt_sse41::vSubKernel (a, b, out, n);
}

void QNTSSE41::vSub (double const* a, double const* b, double* out, unsigned int n) const
{
    qnt_sse41::vSubKernel (a, b, out, n);
}

// As with vAdd, the two-pointer form writes the product back into b.
void QNTSSE41::vMul (float const* a, float* b, unsigned int n) const { qnt_sse41::vMulKernel (a, b, b, n); }
void QNTSSE41::vMul (double const* a, double* b, unsigned int n) const { qnt_sse41::vMulKernel (a, b, b, n); }

void QNTSSE41::vMul (float const* a, float const* b, float* out, unsigned int n) const
{
    qnt_sse41::vMulKernel (a, b, out, n);
}

void QNTSSE41::vMul (double const* a, double const* b, double* out, unsigned int n) const
{
    qnt_sse41::vMulKernel (a, b, out, n);
}

// The int overloads take int input and output with a float or double second operand; vMulIntKernel
// decides how each product becomes an int.
void QNTSSE41::vMul (int const* a, float const* b, int* out, unsigned int n) const
{
    qnt_sse41::vMulIntKernel (a, b, out, n);
}

void QNTSSE41::vMul (int const* a, double const* b, int* out, unsigned int n) const
{
    qnt_sse41::vMulIntKernel (a, b, out, n);
}

// a and b reach the kernel in the order given. The front end's vQNT_vDiv calls vDSP directly and
// never reaches this member.
void QNTSSE41::vDiv (float const* a, float const* b, float* out, unsigned int n) const
{
    qnt_sse41::vDivKernel (a, b, out, n);
}

void QNTSSE41::vDiv (double const* a, double const* b, double* out, unsigned int n) const
{
    qnt_sse41::vDivKernel (a, b, out, n);
}

// Negation, absolute value and reciprocal each read a and write out through a single kernel.
void QNTSSE41::vNeg (float const* a, float* out, unsigned int n) const { qnt_sse41::vNegKernel (a, out, n); }
void QNTSSE41::vNeg (double const* a, double* out, unsigned int n) const { qnt_sse41::vNegKernel (a, out, n); }
void QNTSSE41::vAbs (float const* a, float* out, unsigned int n) const { qnt_sse41::vAbsKernel (a, out, n); }
void QNTSSE41::vAbs (double const* a, double* out, unsigned int n) const { qnt_sse41::vAbsKernel (a, out, n); }
void QNTSSE41::vRec (float const* a, float* out, unsigned int n) const { qnt_sse41::vRecKernel (a, out, n); }
void QNTSSE41::vRec (double const* a, double* out, unsigned int n) const { qnt_sse41::vRecKernel (a, out, n); }
// The one-pointer vSq passes a as both input and output, so it updates a in place like the
// two-pointer vAdd and vMul.
void QNTSSE41::vSq (float* a, unsigned int n) const { qnt_sse41::vSqKernel (a, a, n); }
void QNTSSE41::vSq (double* a, unsigned int n) const { qnt_sse41::vSqKernel (a, a, n); }
void QNTSSE41::vSq (float const* a, float* out, unsigned int n) const { qnt_sse41::vSqKernel (a, out, n); }
void QNTSSE41::vSq (double const* a, double* out, unsigned int n) const { qnt_sse41::vSqKernel (a, out, n); }
