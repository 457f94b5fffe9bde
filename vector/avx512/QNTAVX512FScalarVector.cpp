// AVX-512F: Scalar-vector arithmetic. The float sum, the float and double products (32 elements a block),
// the array divisions and the float scalar-over-array division run on 512-bit vectors, one rounding per
// element. The others are the AVX2+FMA class's methods, called on a stack object (no state): the same code
// and bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

namespace qnt_avx512f
{
#include "vector/kernels/elementwise/ElementwiseShape.inl"
#include "vector/kernels/elementwise/ScalarVectorKernels.inl"
#include "vector/fma/FusedScalarVectorKernels.inl"

/** The float product in blocks of 32 elements (two vectors), like the double one. */
inline void wideVsMulKernel (const float* a, float s, float* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<float> k (s);
    mapUnary<2> (a, out, n, [k] (auto x) { return mul (k.like (x), x); });
}
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

void QNTAVX512F::svDiv (float s, float const* a, float* out, unsigned int n) const
{
    kernels::svDivKernel (s, a, out, n);
}

void QNTAVX512F::svDiv (double s, double const* a, double* out, unsigned int n) const
{
    QNTAVX2FMA().svDiv (s, a, out, n);
}

void QNTAVX512F::vsDiv (float const* a, float s, float* out, unsigned int n) const
{
    kernels::vsDivKernel (a, s, out, n);
}

void QNTAVX512F::vsDiv (double const* a, double s, double* out, unsigned int n) const
{
    kernels::vsDivKernel (a, s, out, n);
}

void QNTAVX512F::vsAdd (float const* a, float s, float* out, unsigned int n) const
{
    kernels::fusedVsAddKernel (a, s, out, n);
}

void QNTAVX512F::vsAdd (double const* a, double s, double* out, unsigned int n) const
{
    QNTAVX2FMA().vsAdd (a, s, out, n);
}

void QNTAVX512F::vsAdd (int const* a, int s, int* out, unsigned int n) const { QNTAVX2FMA().vsAdd (a, s, out, n); }

void QNTAVX512F::vsMul (float const* a, float s, float* out, unsigned int n) const
{
    kernels::wideVsMulKernel (a, s, out, n);
}

void QNTAVX512F::vsMul (double const* a, double s, double* out, unsigned int n) const
{
    kernels::fusedVsMulKernel (a, s, out, n);
}

void QNTAVX512F::vsMul (int const* a, int s, int* out, unsigned int n) const { QNTAVX2FMA().vsMul (a, s, out, n); }

void QNTAVX512F::vsMulAdd (float const* a, float s, float const* b, float* out, unsigned int n) const
{
    QNTAVX2FMA().vsMulAdd (a, s, b, out, n);
}

void QNTAVX512F::vsMulAdd (double const* a, double s, double const* b, double* out, unsigned int n) const
{
    QNTAVX2FMA().vsMulAdd (a, s, b, out, n);
}

void QNTAVX512F::vsMulsAdd (float const* a, float s, float t, float* out, unsigned int n) const
{
    QNTAVX2FMA().vsMulsAdd (a, s, t, out, n);
}

void QNTAVX512F::vsMulsAdd (double const* a, double s, double t, double* out, unsigned int n) const
{
    QNTAVX2FMA().vsMulsAdd (a, s, t, out, n);
}

void QNTAVX512F::vsMulsMulAdd (float const* a, float s, float const* b, float t, float* out, unsigned int n) const
{
    QNTAVX2FMA().vsMulsMulAdd (a, s, b, t, out, n);
}

void QNTAVX512F::vsMulsMulAdd (double const* a, double s, double const* b, double t, double* out, unsigned int n) const
{
    QNTAVX2FMA().vsMulsMulAdd (a, s, b, t, out, n);
}

void QNTAVX512F::vSubsMul (float const* a, float const* b, float s, float* out, unsigned int n) const
{
    QNTAVX2FMA().vSubsMul (a, b, s, out, n);
}

void QNTAVX512F::vSubsMul (double const* a, double const* b, double s, double* out, unsigned int n) const
{
    QNTAVX2FMA().vSubsMul (a, b, s, out, n);
}
