// The multiply-add kernels of the SSE4.1 implementation. The kernels are shared templates,
// instantiated here inside qnt_sse41 so that code compiled for this instruction set stays with it.
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/MultiplyAddKernels.inl"
} // namespace qnt_sse41

void QNTSSE41::vAddMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_sse41::vAddMulKernel (a, b, c, out, n);
}

void QNTSSE41::vAddMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_sse41::vAddMulKernel (a, b, c, out, n);
}

void QNTSSE41::vSubMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_sse41::vSubMulKernel (a, b, c, out, n);
}

void QNTSSE41::vSubMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_sse41::vSubMulKernel (a, b, c, out, n);
}

void QNTSSE41::vMulAdd (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_sse41::vMulAddKernel (a, b, c, out, n);
}

void QNTSSE41::vMulAdd (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_sse41::vMulAddKernel (a, b, c, out, n);
}

void QNTSSE41::vMulSub (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_sse41::vMulSubKernel (a, b, c, out, n);
}

void QNTSSE41::vMulSub (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_sse41::vMulSubKernel (a, b, c, out, n);
}

void QNTSSE41::vMulMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_sse41::vMulMulKernel (a, b, c, out, n);
}

void QNTSSE41::vMulMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_sse41::vMulMulKernel (a, b, c, out, n);
}

void QNTSSE41::vMulMulAdd (float const* a, float const* b, float const* c, float const* d, float* out, unsigned int n) const
{
    qnt_sse41::vMulMulAddKernel (a, b, c, d, out, n);
}

void QNTSSE41::vMulMulAdd (double const* a, double const* b, double const* c, double const* d, double* out, unsigned int n) const
{
    qnt_sse41::vMulMulAddKernel (a, b, c, d, out, n);
}

void QNTSSE41::vMulMulSub (float const* a, float const* b, float const* c, float const* d, float* out, unsigned int n) const
{
    qnt_sse41::vMulMulSubKernel (a, b, c, d, out, n);
}

void QNTSSE41::vMulMulSub (double const* a, double const* b, double const* c, double const* d, double* out, unsigned int n) const
{
    qnt_sse41::vMulMulSubKernel (a, b, c, d, out, n);
}
