// The multiply-add kernels of the AVX implementation. The kernels are shared templates,
// instantiated here inside qnt_avx so that code compiled for this instruction set stays with it.
#include "QNTAVX.h"
#include "AVXLanes.h"

namespace qnt_avx
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/MultiplyAddKernels.inl"
} // namespace qnt_avx

void QNTAVX::vAddMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_avx::vAddMulKernel (a, b, c, out, n);
}

void QNTAVX::vAddMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_avx::vAddMulKernel (a, b, c, out, n);
}

void QNTAVX::vSubMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_avx::vSubMulKernel (a, b, c, out, n);
}

void QNTAVX::vSubMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_avx::vSubMulKernel (a, b, c, out, n);
}

void QNTAVX::vMulAdd (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_avx::vMulAddKernel (a, b, c, out, n);
}

void QNTAVX::vMulAdd (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_avx::vMulAddKernel (a, b, c, out, n);
}

void QNTAVX::vMulSub (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_avx::vMulSubKernel (a, b, c, out, n);
}

void QNTAVX::vMulSub (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_avx::vMulSubKernel (a, b, c, out, n);
}

void QNTAVX::vMulMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    qnt_avx::vMulMulKernel (a, b, c, out, n);
}

void QNTAVX::vMulMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    qnt_avx::vMulMulKernel (a, b, c, out, n);
}

void QNTAVX::vMulMulAdd (float const* a, float const* b, float const* c, float const* d, float* out, unsigned int n) const
{
    qnt_avx::vMulMulAddKernel (a, b, c, d, out, n);
}

void QNTAVX::vMulMulAdd (double const* a, double const* b, double const* c, double const* d, double* out, unsigned int n) const
{
    qnt_avx::vMulMulAddKernel (a, b, c, d, out, n);
}

void QNTAVX::vMulMulSub (float const* a, float const* b, float const* c, float const* d, float* out, unsigned int n) const
{
    qnt_avx::vMulMulSubKernel (a, b, c, d, out, n);
}

void QNTAVX::vMulMulSub (double const* a, double const* b, double const* c, double const* d, double* out, unsigned int n) const
{
    qnt_avx::vMulMulSubKernel (a, b, c, d, out, n);
}
