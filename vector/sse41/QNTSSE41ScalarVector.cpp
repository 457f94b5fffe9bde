// The scalar-vector arithmetic kernels of the SSE4.1 implementation. The kernels are shared templates,
// instantiated here inside qnt_sse41 so that code compiled for this instruction set stays with it.
#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/ScalarVectorKernels.inl"
} // namespace qnt_sse41

// The scalar comes first here, in name and parameters alike, while vsDiv below takes the array
// first and the scalar second. Each wrapper is const, checks nothing and passes n and the pointers
// through as given.
void QNTSSE41::svDiv (float s, float const* a, float* out, unsigned int n) const
{
    // The float and double overloads instantiate one kernel template, which Lanes runs as four
    // floats or two doubles per 128-bit vector.
    qnt_sse41::svDivKernel (s, a, out, n);
}

void QNTSSE41::svDiv (double s, double const* a, double* out, unsigned int n) const
{
    qnt_sse41::svDivKernel (s, a, out, n);
}

void QNTSSE41::vsDiv (float const* a, float s, float* out, unsigned int n) const
{
    qnt_sse41::vsDivKernel (a, s, out, n);
}

void QNTSSE41::vsDiv (double const* a, double s, double* out, unsigned int n) const
{
    qnt_sse41::vsDivKernel (a, s, out, n);
}

void QNTSSE41::vsAdd (float const* a, float s, float* out, unsigned int n) const
{
    qnt_sse41::vsAddKernel (a, s, out, n);
}

void QNTSSE41::vsAdd (double const* a, double s, double* out, unsigned int n) const
{
    qnt_sse41::vsAddKernel (a, s, out, n);
}

// Lanes is specialised only for float and double, so the int overloads call separately named Int
// kernels rather than the generic template.
void QNTSSE41::vsAdd (int const* a, int s, int* out, unsigned int n) const { qnt_sse41::vsAddIntKernel (a, s, out, n); }

void QNTSSE41::vsMul (float const* a, float s, float* out, unsigned int n) const
{
    qnt_sse41::vsMulKernel (a, s, out, n);
}

void QNTSSE41::vsMul (double const* a, double s, double* out, unsigned int n) const
{
    qnt_sse41::vsMulKernel (a, s, out, n);
}

void QNTSSE41::vsMul (int const* a, int s, int* out, unsigned int n) const { qnt_sse41::vsMulIntKernel (a, s, out, n); }

// Here the third operand is an array b; vsMulsAdd below takes a scalar t in that place, so both of
// its extra operands are scalars.
void QNTSSE41::vsMulAdd (float const* a, float s, float const* b, float* out, unsigned int n) const
{
    qnt_sse41::vsMulAddKernel (a, s, b, out, n);
}

void QNTSSE41::vsMulAdd (double const* a, double s, double const* b, double* out, unsigned int n) const
{
    qnt_sse41::vsMulAddKernel (a, s, b, out, n);
}

void QNTSSE41::vsMulsAdd (float const* a, float s, float t, float* out, unsigned int n) const
{
    qnt_sse41::vsMulsAddKernel (a, s, t, out, n);
}

void QNTSSE41::vsMulsAdd (double const* a, double s, double t, double* out, unsigned int n) const
{
    qnt_sse41::vsMulsAddKernel (a, s, t, out, n);
}

// Two arrays and two scalars, with each scalar placed right after one of the arrays.
void QNTSSE41::vsMulsMulAdd (float const* a, float s, float const* b, float t, float* out, unsigned int n) const
{
    qnt_sse41::vsMulsMulAddKernel (a, s, b, t, out, n);
}

void QNTSSE41::vsMulsMulAdd (double const* a, double s, double const* b, double t, double* out, unsigned int n) const
{
    qnt_sse41::vsMulsMulAddKernel (a, s, b, t, out, n);
}

// Both arrays come before the single scalar, unlike vsMulAdd, where the scalar sits between them.
void QNTSSE41::vSubsMul (float const* a, float const* b, float s, float* out, unsigned int n) const
{
    qnt_sse41::vSubsMulKernel (a, b, s, out, n);
}

void QNTSSE41::vSubsMul (double const* a, double const* b, double s, double* out, unsigned int n) const
{
    qnt_sse41::vSubsMulKernel (a, b, s, out, n);
}
