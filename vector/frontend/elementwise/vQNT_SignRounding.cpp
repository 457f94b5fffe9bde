/*
 * Implements floors, fractions, rounding, sign copying, remainders and the threshold wrap for
 * float and double, mostly as one vDSP or vForce call per overload. The remainder forms share one
 * template: it scales by the reciprocal of the modulus, keeps the fraction and scales back, all in
 * place in the destination. The threshold wrap chains seven steps in place on stack copies of the
 * input, in stretches of at most 256 elements. It uses local helpers for threshold and negation
 * and the held SIMD object's adds.
 */
#include "vQNT_SignRounding.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "platform/accelerate/vDSPExtremes.h"
#include "platform/accelerate/vDSPRanges.h"
#include "platform/accelerate/vForce.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>

#define QNT_SIMD_FORWARDS_SignRounding QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

namespace
{
void fractionInPlace (float* x, unsigned int count) { vDSP_vfrac (x, 1, x, 1, count); }
void fractionInPlace (double* x, unsigned int count) { vDSP_vfracD (x, 1, x, 1, count); }

void thresholdOf (const float* a, float t, float* d, unsigned int count) { vDSP_vthr (a, 1, &t, d, 1, count); }
void thresholdOf (const double* a, double t, double* d, unsigned int count) { vDSP_vthrD (a, 1, &t, d, 1, count); }

void negateInPlace (float* x, unsigned int count) { vDSP_vneg (x, 1, x, 1, count); }
void negateInPlace (double* x, unsigned int count) { vDSP_vnegD (x, 1, x, 1, count); }

// Example with modulus 4: 9 gives 2.25, then fraction 0.25, then times 4 gives 1; -9 gives -1,
// because the fraction keeps the sign of its input.
template <typename T> void phaseWrap (const T* source, T modulus, T* destination, unsigned int count)
{
    const auto& simd = *vQNT_simd;
    // One division serves the whole array; every element is then multiplied by this rounded
    // reciprocal rather than divided by the modulus.
    const T reciprocal = static_cast<T> (1) / modulus;
    simd.vsMul (source, reciprocal, destination, count);
    fractionInPlace (destination, count);
    simd.vsMul (destination, modulus, destination, count);
}

// The wrap's steps update the values and negate the offset as they go; run on the caller's
// arrays that would change both behind the caller's back (and race on a shared offset). So the
// values are copied stretch by stretch to the stack and the offset lives in a local: the same
// roundings in the same order, and the caller's input and offset stay as they were.
template <typename T>
void wrapGreaterThan (const T* values, const T* threshold, const T* offset, T* output, unsigned int count)
{
    const auto& simd = *vQNT_simd;
    const T t = threshold[0];
    const T c = offset[0];
    const T negatedOffset = -c;
    constexpr unsigned int stretch = 256;
    alignas (64) T a[stretch];
    // Trace with t = 1, c = 0.5. For x = 3, d becomes max(3, 1) = 3, then -3, then -2.5; a becomes
    // 0.5, then 0; d = 0 + -2.5 = -2.5 = c - x. For x = 0, d goes 1, -1, -0.5; a goes -0.5, then
    // -1; d = -1.5 = x + c - 2t.
    for (unsigned int done = 0; done < count; done += stretch)
    {
        // The last stretch may be shorter: a count of 600 runs as 256, 256 and 88.
        const unsigned int n = std::min (stretch, count - done);
        T* d = output + done;
        std::copy (values + done, values + done + n, a);
        // thresholdOf writes max(a[i], t) into the output, so values below t are raised to t.
        thresholdOf (a, t, d, n);
        negateInPlace (d, n);
        simd.vsAdd (d, c, d, n);
        simd.vAdd (a, d, a, n);
        simd.vsAdd (a, negatedOffset, a, n);
        simd.vAdd (a, d, d, n);
    }
}
} // namespace

void vQNT_vCopySign (const float* magnitude, const float* sign, float* destination, unsigned int count)
{
    // vForce takes its count through a pointer to int, so the unsigned count is narrowed into a
    // local whose address is passed; the same pattern recurs below.
    const int n = static_cast<int> (count);
    vvcopysignf (destination, magnitude, sign, &n);
}

void vQNT_vCopySign (const double* magnitude, const double* sign, double* destination, unsigned int count)
{
    const int n = static_cast<int> (count);
    vvcopysign (destination, magnitude, sign, &n);
}

void vQNT_vFloor (const float* source, float* destination, unsigned int count)
{
    const int n = static_cast<int> (count);
    vvfloorf (destination, source, &n);
}

void vQNT_vFloor (const double* source, double* destination, unsigned int count)
{
    const int n = static_cast<int> (count);
    vvfloor (destination, source, &n);
}

void vQNT_vFrac (const float* source, float* destination, unsigned int count)
{
    vDSP_vfrac (source, 1, destination, 1, count);
}

void vQNT_vFrac (const double* source, double* destination, unsigned int count)
{
    vDSP_vfracD (source, 1, destination, 1, count);
}

void vQNT_vRound (const float* source, float* destination, unsigned int count)
{
    const int n = static_cast<int> (count);
    vvnintf (destination, source, &n);
}

void vQNT_vRound (const double* source, double* destination, unsigned int count)
{
    const int n = static_cast<int> (count);
    vvnint (destination, source, &n);
}

void vQNT_vPhaseWrap (const float* source, float modulus, float* destination, unsigned int count)
{
    phaseWrap (source, modulus, destination, count);
}

void vQNT_vPhaseWrap (const double* source, double modulus, double* destination, unsigned int count)
{
    phaseWrap (source, modulus, destination, count);
}

void vQNT_vConstantMod (const float* source, float modulus, float* destination, unsigned int count)
{
    phaseWrap (source, modulus, destination, count);
}

void vQNT_vConstantMod (const double* source, double modulus, double* destination, unsigned int count)
{
    phaseWrap (source, modulus, destination, count);
}

void vQNT_vWrapGreaterThan (const float* values, const float* threshold, const float* offset, float* output,
                            unsigned int count)
{
    wrapGreaterThan (values, threshold, offset, output, count);
}

void vQNT_vWrapGreaterThan (const double* values, const double* threshold, const double* offset, double* output,
                            unsigned int count)
{
    wrapGreaterThan (values, threshold, offset, output, count);
}
