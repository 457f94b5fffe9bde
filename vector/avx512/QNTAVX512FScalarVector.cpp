// AVX-512F: Scalar-vector arithmetic. The float sum, both products, the array divisions and the float
// scalar-over-array division run on 512-bit vectors; the rest are the fused classes' 256-bit kernels.
// Each is one rounding per element, so both widths give the same bits.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ScalarVectorKernels.inl"
#include "vector/fma/FusedScalarVectorKernels.inl"
} // namespace qnt_avx512f_ymm

namespace qnt_avx512f
{
#include "vector/kernels/ElementwiseShape.inl"
#include "vector/kernels/ScalarVectorKernels.inl"
#include "vector/fma/FusedScalarVectorKernels.inl"

/** The float product in blocks of 32 elements (two vectors), like the double one. */
inline void wideVsMulKernel (const float* a, float s, float* out, unsigned int n)
{
    const scalar_vector_detail::Broadcast<float> k (s);
    mapUnary<2> (a, out, n, [k] (auto x) { return mul (k.like (x), x); });
}
} // namespace qnt_avx512f

namespace qnt_avx512f_scalar_vector
{
using namespace qnt_avx512f_ymm;
inline void fusedVsMulKernel (const float* a, float s, float* out, unsigned int n) { qnt_avx512f::wideVsMulKernel (a, s, out, n); }
inline void fusedVsMulKernel (const double* a, double s, double* out, unsigned int n) { qnt_avx512f::fusedVsMulKernel (a, s, out, n); }
using qnt_avx512f::vsDivKernel;
inline void fusedVsAddKernel (const float* a, float s, float* out, unsigned int n) { qnt_avx512f::fusedVsAddKernel (a, s, out, n); }
inline void fusedVsAddKernel (const double* a, double s, double* out, unsigned int n) { qnt_avx512f_ymm::fusedVsAddKernel (a, s, out, n); }
inline void svDivKernel (float s, const float* a, float* out, unsigned int n) { qnt_avx512f::svDivKernel (s, a, out, n); }
inline void svDivKernel (double s, const double* a, double* out, unsigned int n) { qnt_avx512f_ymm::svDivKernel (s, a, out, n); }
} // namespace qnt_avx512f_scalar_vector

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_scalar_vector;
#include "vector/fma/FusedScalarVectorMethods.inl"
