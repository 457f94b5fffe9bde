// The scalar-vector arithmetic kernels of the AVX implementation. The kernels are shared templates,
// instantiated here inside qnt_avx so that code compiled for this instruction set stays with it.
#include "QNTAVX.h"
#include "AVXLanes.h"

namespace qnt_avx
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/ScalarVectorKernels.inl"
} // namespace qnt_avx

// The scalar comes first here and the vector first in vsDiv; each overload forwards its arguments
// in the order it takes them, so which operand is the divisor is settled by the kernel, not by
// this call.
void QNTAVX::svDiv (float s, float const* a, float* out, unsigned int n) const { qnt_avx::svDivKernel (s, a, out, n); }

void QNTAVX::svDiv (double s, double const* a, double* out, unsigned int n) const
{
    qnt_avx::svDivKernel (s, a, out, n);
}

void QNTAVX::vsDiv (float const* a, float s, float* out, unsigned int n) const { qnt_avx::vsDivKernel (a, s, out, n); }

void QNTAVX::vsDiv (double const* a, double s, double* out, unsigned int n) const
{
    qnt_avx::vsDivKernel (a, s, out, n);
}

void QNTAVX::vsAdd (float const* a, float s, float* out, unsigned int n) const { qnt_avx::vsAddKernel (a, s, out, n); }

void QNTAVX::vsAdd (double const* a, double s, double* out, unsigned int n) const
{
    qnt_avx::vsAddKernel (a, s, out, n);
}

// The int overloads go to their own Int kernels rather than to the float and double templates used
// by the other overloads of vsAdd and vsMul.
void QNTAVX::vsAdd (int const* a, int s, int* out, unsigned int n) const { qnt_avx::vsAddIntKernel (a, s, out, n); }
// vsMul mirrors vsAdd: float and double share vsMulKernel, while the int overload uses
// vsMulIntKernel.
void QNTAVX::vsMul (float const* a, float s, float* out, unsigned int n) const { qnt_avx::vsMulKernel (a, s, out, n); }

void QNTAVX::vsMul (double const* a, double s, double* out, unsigned int n) const
{
    qnt_avx::vsMulKernel (a, s, out, n);
}

void QNTAVX::vsMul (int const* a, int s, int* out, unsigned int n) const { qnt_avx::vsMulIntKernel (a, s, out, n); }

// vsMulAdd takes a second vector b, vsMulsAdd a second scalar t, and vsMulsMulAdd two vectors each
// with its own scalar; every one passes n to its kernel unchanged.
void QNTAVX::vsMulAdd (float const* a, float s, float const* b, float* out, unsigned int n) const
{
    qnt_avx::vsMulAddKernel (a, s, b, out, n);
}

void QNTAVX::vsMulAdd (double const* a, double s, double const* b, double* out, unsigned int n) const
{
    qnt_avx::vsMulAddKernel (a, s, b, out, n);
}

void QNTAVX::vsMulsAdd (float const* a, float s, float t, float* out, unsigned int n) const
{
    qnt_avx::vsMulsAddKernel (a, s, t, out, n);
}

void QNTAVX::vsMulsAdd (double const* a, double s, double t, double* out, unsigned int n) const
{
    qnt_avx::vsMulsAddKernel (a, s, t, out, n);
}

void QNTAVX::vsMulsMulAdd (float const* a, float s, float const* b, float t, float* out, unsigned int n) const
{
    qnt_avx::vsMulsMulAddKernel (a, s, b, t, out, n);
}

void QNTAVX::vsMulsMulAdd (double const* a, double s, double const* b, double t, double* out, unsigned int n) const
{
    qnt_avx::vsMulsMulAddKernel (a, s, b, t, out, n);
}

// vSubsMul takes two vectors and one scalar, in the same order as vSubsMulKernel.
void QNTAVX::vSubsMul (float const* a, float const* b, float s, float* out, unsigned int n) const
{
    qnt_avx::vSubsMulKernel (a, b, s, out, n);
}

void QNTAVX::vSubsMul (double const* a, double const* b, double s, double* out, unsigned int n) const
{
    qnt_avx::vSubsMulKernel (a, b, s, out, n);
}
