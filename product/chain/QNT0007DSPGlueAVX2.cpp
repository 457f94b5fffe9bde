/*
 * Gives the AVX2 entry points of QNT0007DSPGlue::Forms their bodies; each passes its arguments
 * unchanged to the kernel loop of the same name.
 */
#include "product/chain/QNT0007DSPGlue.h"

// The plain loops, vectorised for AVX2.
namespace
{
#include "product/chain/QNT0007DSPGlueKernels.inl"
} // namespace

// The kernels sit in an anonymous namespace, so this file has its own internal copies of them,
// which never merge with the baseline file's copies.
void QNT0007DSPGlue::Forms::widenAVX2 (const float* in, double* out, unsigned n) noexcept { widenLoop (in, out, n); }

void QNT0007DSPGlue::Forms::widenAVX2 (const float* in, double gain, double* out, unsigned n) noexcept
{
    widenLoop (in, gain, out, n);
}

void QNT0007DSPGlue::Forms::widenAVX2 (const float* in, const double* gains, double* out, unsigned n) noexcept
{
    widenLoop (in, gains, out, n);
}

void QNT0007DSPGlue::Forms::narrowAVX2 (const double* in, float* out, unsigned n) noexcept { narrowLoop (in, out, n); }

void QNT0007DSPGlue::Forms::recombineAVX2 (const float* band, const double* delayed, const double* first,
                                           const double* second, double* out, unsigned n) noexcept
{
    recombineLoop (band, delayed, first, second, out, n);
}
