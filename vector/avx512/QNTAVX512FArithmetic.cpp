// AVX-512F: Element-wise arithmetic. Sums, differences, array products, squares and the float reciprocal run
// on 512-bit vectors; each is one rounding per element, so the bits do not depend on the width. The others
// are the AVX2+FMA class's methods, called on a stack object (no state): the same code and bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

namespace qnt_avx512f
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/ArithmeticKernels.inl"
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

// The two-pointer vAdd passes b as both second input and output, so the sum replaces b in place
// and the kernel reads and writes the same array.
void QNTAVX512F::vAdd (float const* a, float* b, unsigned int n) const { kernels::vAddKernel (a, b, b, n); }

void QNTAVX512F::vAdd (double const* a, double* b, unsigned int n) const { kernels::vAddKernel (a, b, b, n); }

void QNTAVX512F::vAdd (float const* a, float const* b, float* out, unsigned int n) const
{
    kernels::vAddKernel (a, b, out, n);
}

void QNTAVX512F::vAdd (double const* a, double const* b, double* out, unsigned int n) const
{
    kernels::vAddKernel (a, b, out, n);
}

void QNTAVX512F::vSub (float const* a, float const* b, float* out, unsigned int n) const
{
    kernels::vSubKernel (a, b, out, n);
}

void QNTAVX512F::vSub (double const* a, double const* b, double* out, unsigned int n) const
{
    kernels::vSubKernel (a, b, out, n);
}

// The two-pointer vMul works the same way, leaving the products in b.
void QNTAVX512F::vMul (float const* a, float* b, unsigned int n) const { kernels::vMulKernel (a, b, b, n); }

void QNTAVX512F::vMul (double const* a, double* b, unsigned int n) const { kernels::vMulKernel (a, b, b, n); }

void QNTAVX512F::vMul (float const* a, float const* b, float* out, unsigned int n) const
{
    kernels::vMulKernel (a, b, out, n);
}

void QNTAVX512F::vMul (double const* a, double const* b, double* out, unsigned int n) const
{
    kernels::vMulKernel (a, b, out, n);
}

// The int-result products use a QNTAVX2FMA temporary made and destroyed within the call; the float
// or double factor in b goes to it unchanged.
void QNTAVX512F::vMul (int const* a, float const* b, int* out, unsigned int n) const
{
    QNTAVX2FMA().vMul (a, b, out, n);
}

void QNTAVX512F::vMul (int const* a, double const* b, int* out, unsigned int n) const
{
    QNTAVX2FMA().vMul (a, b, out, n);
}

// vDiv for both types, like the integer products, runs on a fresh QNTAVX2FMA each call.
void QNTAVX512F::vDiv (float const* a, float const* b, float* out, unsigned int n) const
{
    QNTAVX2FMA().vDiv (a, b, out, n);
}

void QNTAVX512F::vDiv (double const* a, double const* b, double* out, unsigned int n) const
{
    QNTAVX2FMA().vDiv (a, b, out, n);
}

// vNeg and vAbs stay on QNTAVX2FMA for both types, each through a fresh temporary.
void QNTAVX512F::vNeg (float const* a, float* out, unsigned int n) const { QNTAVX2FMA().vNeg (a, out, n); }

void QNTAVX512F::vNeg (double const* a, double* out, unsigned int n) const { QNTAVX2FMA().vNeg (a, out, n); }

void QNTAVX512F::vAbs (float const* a, float* out, unsigned int n) const { QNTAVX2FMA().vAbs (a, out, n); }

void QNTAVX512F::vAbs (double const* a, double* out, unsigned int n) const { QNTAVX2FMA().vAbs (a, out, n); }

// Only the float reciprocal runs on 512-bit vectors here; the double one is that class's code, so
// float and double take different paths through the same method name.
void QNTAVX512F::vRec (float const* a, float* out, unsigned int n) const { kernels::vRecKernel (a, out, n); }

void QNTAVX512F::vRec (double const* a, double* out, unsigned int n) const { QNTAVX2FMA().vRec (a, out, n); }

// The one-pointer vSq squares a in place by passing it as both input and output; the two-pointer
// form writes to out and leaves a unchanged.
void QNTAVX512F::vSq (float* a, unsigned int n) const { kernels::vSqKernel (a, a, n); }

void QNTAVX512F::vSq (double* a, unsigned int n) const { kernels::vSqKernel (a, a, n); }

void QNTAVX512F::vSq (float const* a, float* out, unsigned int n) const { kernels::vSqKernel (a, out, n); }

void QNTAVX512F::vSq (double const* a, double* out, unsigned int n) const { kernels::vSqKernel (a, out, n); }
