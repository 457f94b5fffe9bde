#include "product/metering/QNTLoudnessMeter.h"

#include <cstddef>
#include <emmintrin.h>

// The baseline kernel in VEX encoding, whose three-operand forms save the register copies.
namespace
{
#include "product/metering/QNTLoudnessMeterKernel.inl"
} // namespace

void QNTLoudnessMeter::weightPairAVX2 (vQNT_biquad::Biquad<float>& left, vQNT_biquad::Biquad<float>& right,
                                       const double* l, const double* r, float* outL, float* outR, unsigned n) noexcept
{
    weightTwoSections (left.coefficients.data(), right.coefficients.data(), left.delays.data(), right.delays.data(), l,
                       r, outL, outR, n);
}
