/*
 * Applies math functions to arrays one element at a time. Each exported routine passes its arrays,
 * its count and a one-element lambda to one of two loop templates: one for a single input array,
 * one for paired inputs. Sine with cosine has its own loop because it fills two outputs. The two
 * rounding routines go through a helper that breaks ties to even.
 */
#include "vForce.h"

#include <cmath>

namespace
{
// Applies f to x[0] through x[*n - 1] in order; a count of 0 or less never enters the loop.
template <typename T, typename F> void mapOne (T* z, const T* x, const int* n, F f)
{
    for (int i = 0; i < *n; ++i)
        z[i] = f (x[i]);
}

// Passes y[i] first and x[i] second, so each caller's lambda names its parameters in that order.
template <typename T, typename F> void mapTwo (T* z, const T* y, const T* x, const int* n, F f)
{
    for (int i = 0; i < *n; ++i)
        z[i] = f (y[i], x[i]);
}

// Ties to even without relying on the thread's rounding mode: a value whose fraction is exactly
// one half is rounded through its half, which is exact, so the result is twice a whole number.
template <typename T> T nearestEven (T x)
{
    // std::round takes halves away from zero in any rounding mode, which is already right for
    // every value that is not a tie.
    const T away = std::round (x);
    // Only a fraction of exactly one half is a tie; for -0.5, trunc gives -0, so the fraction is
    // still 0.5.
    if (std::fabs (x - std::trunc (x)) != static_cast<T> (0.5))
        return away;
    // Halving turns the tie into a quarter fraction that std::round settles: 2.5 -> round (1.25) =
    // 1 -> 2, 3.5 -> round (1.75) = 2 -> 4, -0.5 -> round (-0.25) = -0 -> -0.
    return static_cast<T> (2) * std::round (x * static_cast<T> (0.5));
}
} // namespace

void vvexpf (float* z, const float* x, const int* n)
{
    mapOne (z, x, n, [] (float v) { return std::exp (v); });
}
void vvexp (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return std::exp (v); });
}
void vvlogf (float* z, const float* x, const int* n)
{
    mapOne (z, x, n, [] (float v) { return std::log (v); });
}
void vvlog (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return std::log (v); });
}
void vvsinf (float* z, const float* x, const int* n)
{
    mapOne (z, x, n, [] (float v) { return std::sin (v); });
}
void vvsin (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return std::sin (v); });
}
void vvcosf (float* z, const float* x, const int* n)
{
    mapOne (z, x, n, [] (float v) { return std::cos (v); });
}
void vvcos (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return std::cos (v); });
}
void vvatanf (float* z, const float* x, const int* n)
{
    mapOne (z, x, n, [] (float v) { return std::atan (v); });
}
void vvatan (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return std::atan (v); });
}
void vvsqrtf (float* z, const float* x, const int* n)
{
    mapOne (z, x, n, [] (float v) { return std::sqrt (v); });
}
void vvsqrt (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return std::sqrt (v); });
}
void vvfloorf (float* z, const float* x, const int* n)
{
    mapOne (z, x, n, [] (float v) { return std::floor (v); });
}
void vvfloor (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return std::floor (v); });
}
void vvnintf (float* z, const float* x, const int* n)
{
    mapOne (z, x, n, [] (float v) { return nearestEven (v); });
}
void vvnint (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return nearestEven (v); });
}

void vvrsqrtf (float* z, const float* x, const int* n)
{
    // x = 4 gives 0.5, x = +0 gives +infinity, and x = -1 gives NaN, following IEEE square root
    // and division.
    mapOne (z, x, n, [] (float v) { return 1.0f / std::sqrt (v); });
}

void vvrsqrt (double* z, const double* x, const int* n)
{
    mapOne (z, x, n, [] (double v) { return 1.0 / std::sqrt (v); });
}

void vvsincosf (float* sine, float* cosine, const float* x, const int* n)
{
    for (int i = 0; i < *n; ++i)
    {
        // The local copy keeps x[i] for the cosine even when sine is the same array as x.
        const float v = x[i];
        sine[i] = std::sin (v);
        cosine[i] = std::cos (v);
    }
}

void vvsincos (double* sine, double* cosine, const double* x, const int* n)
{
    for (int i = 0; i < *n; ++i)
    {
        const double v = x[i];
        sine[i] = std::sin (v);
        cosine[i] = std::cos (v);
    }
}

void vvatan2f (float* z, const float* y, const float* x, const int* n)
{
    mapTwo (z, y, x, n, [] (float a, float b) { return std::atan2 (a, b); });
}

void vvatan2 (double* z, const double* y, const double* x, const int* n)
{
    mapTwo (z, y, x, n, [] (double a, double b) { return std::atan2 (a, b); });
}

// The exponent array comes first, the base second.
void vvpowf (float* z, const float* y, const float* x, const int* n)
{
    // mapTwo hands y[i] in as e and x[i] as b, so y = {2} and x = {3} give z = {9}.
    mapTwo (z, y, x, n, [] (float e, float b) { return std::pow (b, e); });
}

void vvpow (double* z, const double* y, const double* x, const int* n)
{
    mapTwo (z, y, x, n, [] (double e, double b) { return std::pow (b, e); });
}

void vvcopysignf (float* z, const float* y, const float* x, const int* n)
{
    // m is y[i] and s is x[i]: y = 3 with x = -0.0 gives -3, since the sign bit of negative zero
    // counts.
    mapTwo (z, y, x, n, [] (float m, float s) { return std::copysign (m, s); });
}

void vvcopysign (double* z, const double* y, const double* x, const int* n)
{
    mapTwo (z, y, x, n, [] (double m, double s) { return std::copysign (m, s); });
}
