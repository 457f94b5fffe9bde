/*
 * Instantiates the shape and sign-and-rounding kernel templates inside qnt_avx and forwards each
 * float and double overload of QNTAVX to the kernel of the same name, with the arguments in the
 * same order.
 */
#include "AVXLanes.h"
#include "QNTAVX.h"

namespace qnt_avx
{
#include "../kernels/ElementwiseShape.inl"
#include "../kernels/SignRoundingKernels.inl"
} // namespace qnt_avx

// magnitude and sign come from two separate arrays that share the one count passed to the kernel.
void QNTAVX::vCopySign (float const* magnitude, float const* sign, float* out, unsigned int count) const
{
    qnt_avx::vCopySignKernel (magnitude, sign, out, count);
}

void QNTAVX::vCopySign (double const* magnitude, double const* sign, double* out, unsigned int count) const
{
    qnt_avx::vCopySignKernel (magnitude, sign, out, count);
}

void QNTAVX::vFloor (float const* in, float* out, unsigned int count) const { qnt_avx::vFloorKernel (in, out, count); }

void QNTAVX::vFloor (double const* in, double* out, unsigned int count) const
{
    qnt_avx::vFloorKernel (in, out, count);
}

void QNTAVX::vFrac (float const* in, float* out, unsigned int count) const { qnt_avx::vFracKernel (in, out, count); }

void QNTAVX::vFrac (double const* in, double* out, unsigned int count) const { qnt_avx::vFracKernel (in, out, count); }

// One input feeds two outputs, positive and negative; the negate flag is passed through untouched,
// so any change of sign it asks for happens inside the kernel.
void QNTAVX::vSignSplit (float const* in, float* positive, float* negative, unsigned int count, bool negate) const
{
    qnt_avx::vSignSplitKernel (in, positive, negative, count, negate);
}

void QNTAVX::vSignSplit (double const* in, double* positive, double* negative, unsigned int count, bool negate) const
{
    qnt_avx::vSignSplitKernel (in, positive, negative, count, negate);
}

// vTri takes peak and scale from the caller, while vTriNorm takes only input, output and count.
void QNTAVX::vTri (float const* in, float peak, float scale, float* out, unsigned int count) const
{
    qnt_avx::vTriKernel (in, peak, scale, out, count);
}

void QNTAVX::vTri (double const* in, double peak, double scale, double* out, unsigned int count) const
{
    qnt_avx::vTriKernel (in, peak, scale, out, count);
}

void QNTAVX::vTriNorm (float const* in, float* out, unsigned int count) const
{
    qnt_avx::vTriNormKernel (in, out, count);
}

void QNTAVX::vTriNorm (double const* in, double* out, unsigned int count) const
{
    qnt_avx::vTriNormKernel (in, out, count);
}
