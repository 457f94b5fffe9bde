/*
 * Sends each whole-block conversion of QNT0007DSPGlue to its AVX2 form when QNTExp::hasAVX2()
 * reports support, and to the baseline loop otherwise. Both paths take the same arguments and
 * write n values to out, so callers never pick a form themselves.
 */
#include "product/chain/QNT0007DSPGlue.h"

#include "product/gain/QNTExp.h"

namespace
{
#include "product/chain/QNT0007DSPGlueKernels.inl"
} // namespace

void QNT0007DSPGlue::widen (const float* in, double* out, unsigned n) noexcept
{
    // Asked on every call. Both branches run loops from the same kernel source, so the branch
    // taken changes the speed, not the values.
    if (QNTExp::hasAVX2())
        Forms::widenAVX2 (in, out, n);
    else
        widenLoop (in, out, n);
}

void QNT0007DSPGlue::widen (const float* in, double gain, double* out, unsigned n) noexcept
{
    if (QNTExp::hasAVX2())
        Forms::widenAVX2 (in, gain, out, n);
    else
        widenLoop (in, gain, out, n);
}

void QNT0007DSPGlue::widen (const float* in, const double* gains, double* out, unsigned n) noexcept
{
    if (QNTExp::hasAVX2())
        Forms::widenAVX2 (in, gains, out, n);
    else
        widenLoop (in, gains, out, n);
}

void QNT0007DSPGlue::narrow (const double* in, float* out, unsigned n) noexcept
{
    if (QNTExp::hasAVX2())
        Forms::narrowAVX2 (in, out, n);
    else
        narrowLoop (in, out, n);
}

void QNT0007DSPGlue::recombine (const float* band, const double* delayed, const double* first, const double* second,
                                double* out, unsigned n) noexcept
{
    if (QNTExp::hasAVX2())
        Forms::recombineAVX2 (band, delayed, first, second, out, n);
    else
        recombineLoop (band, delayed, first, second, out, n);
}
