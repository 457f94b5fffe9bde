/*
 * Includes the shared sanitising kernel into an anonymous namespace, giving this unit a private
 * copy that copySanitised forwards to.
 */
#include "dsp/host/QNTPublicDSPAVX2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <immintrin.h>
#include <limits>

namespace
{
#include "dsp/host/QNTPublicDSPSanitise.inl"
} // namespace

void QNTPublicDSPAVX2::copySanitised (const float* src, float* dst, unsigned n) noexcept
{
    copySanitisedKernel (src, dst, n);
}
