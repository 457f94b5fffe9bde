// AVX-512F: The sum-product runs on 512-bit vectors, one rounding per step. The others are the AVX2+FMA
// class's methods, called on a stack object (no state): the same code and bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

namespace qnt_avx512f
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/MultiplyAddKernels.inl"
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

// Both vAddMul overloads call the kernel built in qnt_avx512f, the namespace that holds
// ElementwiseShape.inl and MultiplyAddKernels.inl together with the AVX512Lanes types, and the
// argument types pick the float or double form; moving those includes to another namespace would
// change which lane types the kernel is built on.
void QNTAVX512F::vAddMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::vAddMulKernel (a, b, c, out, n);
}

void QNTAVX512F::vAddMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::vAddMulKernel (a, b, c, out, n);
}

// To widen any method below, put its kernel next to vAddMulKernel in the included kernel files and
// call it through kernels:: as vAddMul does; until then its results stay those of the 256-bit
// class.
void QNTAVX512F::vSubMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    QNTAVX2FMA().vSubMul (a, b, c, out, n);
}

void QNTAVX512F::vSubMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    QNTAVX2FMA().vSubMul (a, b, c, out, n);
}

// Every input has the same pointer type, so a swapped argument would still compile. The order must
// match the AVX2+FMA method's parameters exactly.
void QNTAVX512F::vMulMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    QNTAVX2FMA().vMulMul (a, b, c, out, n);
}

void QNTAVX512F::vMulMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    QNTAVX2FMA().vMulMul (a, b, c, out, n);
}

void QNTAVX512F::vMulAdd (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    QNTAVX2FMA().vMulAdd (a, b, c, out, n);
}

void QNTAVX512F::vMulAdd (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    QNTAVX2FMA().vMulAdd (a, b, c, out, n);
}

void QNTAVX512F::vMulSub (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    QNTAVX2FMA().vMulSub (a, b, c, out, n);
}

void QNTAVX512F::vMulSub (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    QNTAVX2FMA().vMulSub (a, b, c, out, n);
}

// d is a fourth input array of n elements. It is passed in the same place as in the AVX2+FMA
// signature, after c and before out.
void QNTAVX512F::vMulMulAdd (float const* a, float const* b, float const* c, float const* d, float* out,
                             unsigned int n) const
{
    QNTAVX2FMA().vMulMulAdd (a, b, c, d, out, n);
}

void QNTAVX512F::vMulMulAdd (double const* a, double const* b, double const* c, double const* d, double* out,
                             unsigned int n) const
{
    QNTAVX2FMA().vMulMulAdd (a, b, c, d, out, n);
}

void QNTAVX512F::vMulMulSub (float const* a, float const* b, float const* c, float const* d, float* out,
                             unsigned int n) const
{
    QNTAVX2FMA().vMulMulSub (a, b, c, d, out, n);
}

void QNTAVX512F::vMulMulSub (double const* a, double const* b, double const* c, double const* d, double* out,
                             unsigned int n) const
{
    QNTAVX2FMA().vMulMulSub (a, b, c, d, out, n);
}
