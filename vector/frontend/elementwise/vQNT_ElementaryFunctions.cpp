/*
 * Computes elementwise transcendental and related functions on float and double arrays, either by
 * calling a vForce routine directly or by chaining vForce and vDSP steps with calls on vQNT_simd.
 * Helpers in the anonymous namespace pick the float or double routine by overload. That lets each
 * composite (sinc, the period-1 waves, log2, constant powers, decibel conversion) be written once
 * as a template and exposed through a pair of public overloads. Composites write an intermediate
 * into out and finish there in place, so out must hold count elements even when only a later step
 * produces the final value. No state is kept between calls.
 */
#include "vQNT_ElementaryFunctions.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "platform/accelerate/vDSPRanges.h"
#include "platform/accelerate/vForce.h"
#include "vector/QNTSIMDChoice.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The constants as stored, each correctly rounded to its type. They are written as bit patterns
// because a quotient formed at run time (20 / ln 10, ln 10 / 20 in double) lands one unit in the
// last place away.
template <typename T> struct Constants;

template <> struct Constants<float>
{
    static constexpr float pi = std::bit_cast<float> (0x40490FDBu);
    static constexpr float twoPi = std::bit_cast<float> (0x40C90FDBu);
    static constexpr float ln2 = std::bit_cast<float> (0x3F317218u);
    static constexpr float decibelsPerNeper = std::bit_cast<float> (0x410AF967u); // 20 / ln 10
    static constexpr float nepersPerDecibel = std::bit_cast<float> (0x3DEBC8E3u); // ln 10 / 20
    static constexpr float degreesPerRadian = std::bit_cast<float> (0x42652EE1u);
    static constexpr float quarter = std::bit_cast<float> (0x3E800000u);
};

template <> struct Constants<double>
{
    static constexpr double pi = std::bit_cast<double> (0x400921FB54442D18ull);
    static constexpr double twoPi = std::bit_cast<double> (0x401921FB54442D18ull);
    static constexpr double ln2 = std::bit_cast<double> (0x3FE62E42FEFA39EFull);
    static constexpr double decibelsPerNeper = std::bit_cast<double> (0x40215F2CED384F29ull);
    static constexpr double nepersPerDecibel = std::bit_cast<double> (0x3FBD791C5F888822ull);
    static constexpr double degreesPerRadian = std::bit_cast<double> (0x404CA5DC1A63C1F8ull);
    static constexpr double twoOverPi = std::bit_cast<double> (0x3FE45F306DC9C883ull);
    static constexpr double quarter = 0.25;
};

// The vForce routines take the count through a pointer to int, so each caller converts once and
// passes the address of the converted value.
int forceCount (unsigned int count) { return static_cast<int> (count); }

// The vForce and vDSP routines by element type, so each composition is written once.
void sinOf (float* z, const float* x, int n) { vvsinf (z, x, &n); }
void sinOf (double* z, const double* x, int n) { vvsin (z, x, &n); }
void cosOf (float* z, const float* x, int n) { vvcosf (z, x, &n); }
void cosOf (double* z, const double* x, int n) { vvcos (z, x, &n); }
void expOf (float* z, const float* x, int n) { vvexpf (z, x, &n); }
void expOf (double* z, const double* x, int n) { vvexp (z, x, &n); }
void logOf (float* z, const float* x, int n) { vvlogf (z, x, &n); }
void logOf (double* z, const double* x, int n) { vvlog (z, x, &n); }
// vvpow takes the exponent array before the base array, and powOf keeps that order, so callers
// must pass exponents first.
void powOf (float* z, const float* exponent, const float* base, int n) { vvpowf (z, exponent, base, &n); }
void powOf (double* z, const double* exponent, const double* base, int n) { vvpow (z, exponent, base, &n); }
void nearestOf (float* z, const float* x, int n) { vvnintf (z, x, &n); }
void nearestOf (double* z, const double* x, int n) { vvnint (z, x, &n); }

// vDSP_vfrac keeps the sign of its input: 1.75 gives 0.75 and -1.75 gives -0.75, which is what
// lets the square wave reach -1 below zero.
void fractionInPlace (float* x, unsigned int n) { vDSP_vfrac (x, 1, x, 1, n); }
void fractionInPlace (double* x, unsigned int n) { vDSP_vfracD (x, 1, x, 1, n); }

// Computes x * scale + shift in place, with the scale applied before the shift.
void scaleAndShiftInPlace (float* x, float scale, float shift, unsigned int n)
{
    vDSP_vsmsa (x, 1, &scale, &shift, x, 1, n);
}

void scaleAndShiftInPlace (double* x, double scale, double shift, unsigned int n)
{
    vDSP_vsmsaD (x, 1, &scale, &shift, x, 1, n);
}

void divideInPlace (float* x, float divisor, unsigned int n) { vDSP_vsdiv (x, 1, &divisor, x, 1, n); }
void divideInPlace (double* x, double divisor, unsigned int n) { vDSP_vsdivD (x, 1, &divisor, x, 1, n); }

// out[i] = out[i] / divisor[i]; vDSP takes the divisor first.
void divideBy (const float* divisor, float* out, unsigned int n) { vDSP_vdiv (divisor, 1, out, 1, out, 1, n); }
void divideBy (const double* divisor, double* out, unsigned int n) { vDSP_vdivD (divisor, 1, out, 1, out, 1, n); }

// Overloaded by type so that scaleThen deduces a single T from both the array and the factor; a
// double logarithm passed with a float array would make that deduction fail.
double naturalLog (double x) { return std::log (x); }
float naturalLog (float x) { return std::log (x); }

// A multiply by the object's kernel into out, then a vForce routine on out in place.
template <typename T, typename Then> void scaleThen (const T* in, T factor, T* out, unsigned int count, Then then)
{
    // then is called with out as both destination and source, so every callable passed here must
    // work in place on the product.
    vQNT_simd->vsMul (in, factor, out, count);
    then (out, out, forceCount (count));
}

template <typename T> void sinc (T* x, T* out, unsigned int count)
{
    // x is overwritten with pi x and later reused as the divisor, which is why x is writable and
    // must differ from out: out receives the sines while x still holds the denominators.
    vQNT_simd->vsMul (x, Constants<T>::pi, x, count);
    sinOf (out, x, forceCount (count));
    // Where pi x is zero (including -0) the quotient would be 0 / 0, so both the sine and the
    // divisor are set to 1 and the division yields the limit 1. Example: x = 0.5 becomes pi/2, its
    // sine is 1, and the result is 1 / (pi/2), about 0.6366.
    for (unsigned int i = 0; i < count; ++i)
        if (x[i] == static_cast<T> (0))
        {
            out[i] = 1;
            x[i] = 1;
        }
    divideBy (x, out, count);
}

template <typename T> void sineNorm (const T* in, T* out, unsigned int count)
{
    // cos (2 pi x) lands in out and is then mapped to out * -0.5 + 0.5, so cosine 1 at the
    // integers gives 0 and cosine -1 at x = 0.5 gives 1.
    scaleThen (in, Constants<T>::twoPi, out, count, [] (T* z, const T* x, int n) { cosOf (z, x, n); });
    scaleAndShiftInPlace (out, static_cast<T> (-0.5), static_cast<T> (0.5), count);
}

template <typename T> void squareNorm (const T* in, T* out, unsigned int count)
{
    // Shifted by a quarter, then reduced and rounded. x = 0.5 gives 0.75, whose fraction rounds to
    // 1; x = 0.1 gives 0.35, which rounds to 0; x = -0.9 gives -0.65, kept negative by vfrac,
    // which rounds to -1.
    vQNT_simd->vsAdd (in, Constants<T>::quarter, out, count);
    fractionInPlace (out, count);
    nearestOf (out, out, forceCount (count));
}

template <typename T> void squareNormBiased (const T* in, T* out, const T* bias, unsigned int count)
{
    // vTriNorm writes out before bias is read, so out must not be the bias array. powOf then
    // raises each value to its own exponent, and the last step rounds each power to the nearest
    // integer.
    vQNT_simd->vTriNorm (in, out, count);
    powOf (out, bias, out, forceCount (count));
    nearestOf (out, out, forceCount (count));
}

template <typename T> void logBase2 (const T* in, T* out, unsigned int count)
{
    // ln into out, then divided by ln 2 in place: x = 8 gives 2.0794 / 0.6931 = 3, within the
    // rounding of each step.
    logOf (out, in, forceCount (count));
    divideInPlace (out, Constants<T>::ln2, count);
}

template <typename T> void constantPow (const T* in, T p, T* out, unsigned int count)
{
    // The comparisons are exact. For p = 0 the fill never reads in, so NaN, zero and negative
    // inputs all give 1. For p = 1 the copy is skipped when in and out are the same array, since
    // memcpy of overlapping ranges is undefined.
    if (p == static_cast<T> (0))
    {
        vQNT_simd->vFill (out, static_cast<T> (1), count);
        return;
    }
    if (p == static_cast<T> (1))
    {
        if (in != out && count > 0)
            std::memcpy (out, in, count * sizeof (T));
        return;
    }
    // Otherwise x^p = exp (p ln x): x = 4, p = 0.5 gives ln 4 = 1.3863, times 0.5 = 0.6931, and
    // exp gives 2. A negative x has a NaN logarithm. x = 0 has ln -inf, so the result is 0 for a
    // positive p and +inf for a negative p.
    logOf (out, in, forceCount (count));
    vQNT_simd->vsMul (out, p, out, count);
    expOf (out, out, forceCount (count));
}

template <typename T> void ampToDecibels (const T* in, T* out, unsigned int count)
{
    // 20 log10 x is computed as ln x times 20 / ln 10: x = 10 gives 2.3026 * 8.6859 = 20, and x =
    // 0 gives -inf.
    logOf (out, in, forceCount (count));
    vQNT_simd->vsMul (out, Constants<T>::decibelsPerNeper, out, count);
}

// Generic so that one callable serves both the float and the double scaleThen calls; scaleThen
// applies it with out as both arguments.
const auto expInPlace = [] (auto* z, const auto* x, int n) { expOf (z, x, n); };
} // namespace

void vQNT_vSin (const float* in, float* out, unsigned int count) { sinOf (out, in, forceCount (count)); }
void vQNT_vSin (const double* in, double* out, unsigned int count) { sinOf (out, in, forceCount (count)); }
void vQNT_vCos (const float* in, float* out, unsigned int count) { cosOf (out, in, forceCount (count)); }
void vQNT_vCos (const double* in, double* out, unsigned int count) { cosOf (out, in, forceCount (count)); }

void vQNT_vSinCos (const float* in, float* sine, float* cosine, unsigned int count)
{
    // vvsincos takes both output arrays before the input.
    const int n = forceCount (count);
    vvsincosf (sine, cosine, in, &n);
}

void vQNT_vSinCos (const double* in, double* sine, double* cosine, unsigned int count)
{
    const int n = forceCount (count);
    vvsincos (sine, cosine, in, &n);
}

void vQNT_vSincD (float* x, float* out, unsigned int count) { sinc (x, out, count); }
void vQNT_vSincD (double* x, double* out, unsigned int count) { sinc (x, out, count); }
void vQNT_vSineNorm (const float* in, float* out, unsigned int count) { sineNorm (in, out, count); }
void vQNT_vSineNorm (const double* in, double* out, unsigned int count) { sineNorm (in, out, count); }
void vQNT_vSquareNorm (const float* in, float* out, unsigned int count) { squareNorm (in, out, count); }
void vQNT_vSquareNorm (const double* in, double* out, unsigned int count) { squareNorm (in, out, count); }

void vQNT_vSquareNormBiased (const float* in, float* out, const float* bias, unsigned int count)
{
    squareNormBiased (in, out, bias, count);
}

void vQNT_vSquareNormBiased (const double* in, double* out, const double* bias, unsigned int count)
{
    squareNormBiased (in, out, bias, count);
}

void vQNT_vExp (const float* in, float* out, unsigned int count) { expOf (out, in, forceCount (count)); }
void vQNT_vExp (const double* in, double* out, unsigned int count) { expOf (out, in, forceCount (count)); }

void vQNT_vExp2 (const float* in, float* out, unsigned int count)
{
    // 2^x as exp (x ln 2): x = 3 gives 2.0794, and exp gives 8.
    scaleThen (in, Constants<float>::ln2, out, count, expInPlace);
}

void vQNT_vExp2 (const double* in, double* out, unsigned int count)
{
    scaleThen (in, Constants<double>::ln2, out, count, expInPlace);
}

void vQNT_vExpConstBase (float base, const float* in, float* out, unsigned int count)
{
    // ln base is taken once as a scalar: base 10 and x = 2 give 2 * 2.3026 = 4.6052, and exp gives
    // 100. A negative base makes the factor NaN and so every result NaN.
    scaleThen (in, naturalLog (base), out, count, expInPlace);
}

void vQNT_vExpConstBase (double base, const double* in, double* out, unsigned int count)
{
    scaleThen (in, naturalLog (base), out, count, expInPlace);
}

void vQNT_vLog (const float* in, float* out, unsigned int count) { logOf (out, in, forceCount (count)); }
void vQNT_vLog (const double* in, double* out, unsigned int count) { logOf (out, in, forceCount (count)); }
void vQNT_vLog2 (const float* in, float* out, unsigned int count) { logBase2 (in, out, count); }
void vQNT_vLog2 (const double* in, double* out, unsigned int count) { logBase2 (in, out, count); }

void vQNT_vPow (const float* base, const float* exponent, float* out, unsigned int count)
{
    // The caller's base and exponent are swapped here into vvpow's exponent-first order.
    powOf (out, exponent, base, forceCount (count));
}

void vQNT_vPow (const double* base, const double* exponent, double* out, unsigned int count)
{
    powOf (out, exponent, base, forceCount (count));
}

void vQNT_vConstantPow (const float* in, float p, float* out, unsigned int count) { constantPow (in, p, out, count); }
void vQNT_vConstantPow (const double* in, double p, double* out, unsigned int count)
{
    constantPow (in, p, out, count);
}

void vQNT_vSqrt (const float* in, float* out, unsigned int count)
{
    const int n = forceCount (count);
    vvsqrtf (out, in, &n);
}

void vQNT_vSqrt (const double* in, double* out, unsigned int count)
{
    const int n = forceCount (count);
    vvsqrt (out, in, &n);
}

void vQNT_vInvSqrt (const float* in, float* out, unsigned int count)
{
    const int n = forceCount (count);
    vvrsqrtf (out, in, &n);
}

void vQNT_vInvSqrt (const double* in, double* out, unsigned int count)
{
    const int n = forceCount (count);
    vvrsqrt (out, in, &n);
}

void vQNT_vAtan (const float* in, float* out, unsigned int count)
{
    const int n = forceCount (count);
    vvatanf (out, in, &n);
}

void vQNT_vAtan (const double* in, double* out, unsigned int count)
{
    const int n = forceCount (count);
    vvatan (out, in, &n);
}

void vQNT_vAtan2 (const float* y, const float* x, float* out, unsigned int count)
{
    const int n = forceCount (count);
    vvatan2f (out, y, x, &n);
}

void vQNT_vAtan2 (const double* y, const double* x, double* out, unsigned int count)
{
    const int n = forceCount (count);
    vvatan2 (out, y, x, &n);
}

void vQNT_vWaveshapeAtan (const double* in, double limit, double* out, unsigned int count)
{
    // c is limit times 2/pi, so that c atan (x / c) has slope 1 at zero and a magnitude that tends
    // to |c| pi/2 = |limit|. Example: limit = 1 gives c = 0.6366; x = 0.6366 gives atan (1) =
    // 0.7854 and out = 0.5. The division calls vDSP directly because it reads in and writes out,
    // which divideInPlace cannot do.
    const double c = limit * Constants<double>::twoOverPi;
    const int n = forceCount (count);
    vDSP_vsdivD (in, 1, &c, out, 1, count);
    vvatan (out, out, &n);
    vQNT_simd->vsMul (out, c, out, count);
}

void vQNT_vAmpToDecibels (const float* in, float* out, unsigned int count) { ampToDecibels (in, out, count); }
void vQNT_vAmpToDecibels (const double* in, double* out, unsigned int count) { ampToDecibels (in, out, count); }

void vQNT_vDecibelsToAmp (const float* in, float* out, unsigned int count)
{
    // x times ln 10 / 20, then exp: 20 dB gives 2.3026 and then 10; -6 dB gives -0.6908 and then
    // about 0.5012.
    scaleThen (in, Constants<float>::nepersPerDecibel, out, count, expInPlace);
}

void vQNT_vDecibelsToAmp (const double* in, double* out, unsigned int count)
{
    scaleThen (in, Constants<double>::nepersPerDecibel, out, count, expInPlace);
}

void vQNT_vRad2Deg (const float* in, float* out, unsigned int count)
{
    // A single multiply: pi radians gives 180.
    vQNT_simd->vsMul (in, Constants<float>::degreesPerRadian, out, count);
}

void vQNT_vRad2Deg (const double* in, double* out, unsigned int count)
{
    vQNT_simd->vsMul (in, Constants<double>::degreesPerRadian, out, count);
}
