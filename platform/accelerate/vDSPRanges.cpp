#include "vDSPRanges.h"
#include "vDSPStrided.h"

#include <cmath>
#include <numbers>

namespace
{
template <typename T> void ramp (const T* first, const T* step, T* c, vDSP_Stride ic, vDSP_Length n)
{
    const T start = *first, increment = *step;
    for (vDSP_Length k = 0; k < n; ++k)
        c[static_cast<long> (k) * ic] = start + static_cast<T> (k) * increment;
}

template <typename T> void fraction (const T* a, vDSP_Stride ia, T* c, vDSP_Stride ic, vDSP_Length n)
{
    vdsp_strided::mapOne (a, ia, c, ic, n, [] (T x) { return x - std::trunc (x); });
}

// 0.5 * (1 - cos (2 pi i / n)) with the angle folded into the first eighth of the circle in whole
// numbers first, so the window comes out exactly symmetric and exact at its zero, quarter and peak
// points (0, 0.5, 1), which a direct cosine of a rounded angle misses by a unit in the last place.
double hannValue (vDSP_Length i, vDSP_Length n)
{
    // The angle is 2 pi * a / (4 n), a in quarter-steps of i.
    const double length = static_cast<double> (n);
    unsigned long long a = 4ull * i;
    const unsigned long long full = 4ull * n;
    if (a > full / 2)
        a = full - a; // cos (2 pi - t) = cos t
    double sign = 1.0;
    if (a > n)
    {
        a = 2ull * n - a; // cos (pi - t) = -cos t
        sign = -1.0;
    }
    const double twoPi = 2.0 * std::numbers::pi;
    const double cosine = 2ull * a <= n ? std::cos (twoPi * static_cast<double> (a) / (4.0 * length))
                                        : std::sin (twoPi * static_cast<double> (n - a) / (4.0 * length));
    return 0.5 * (1.0 - sign * cosine);
}

template <typename T> void hann (T* c, vDSP_Length n)
{
    for (vDSP_Length i = 0; i < n; ++i)
        c[i] = static_cast<T> (hannValue (i, n));
}
} // namespace

void vDSP_vramp (const float* first, const float* step, float* c, vDSP_Stride ic, vDSP_Length n)
{
    ramp (first, step, c, ic, n);
}

void vDSP_vrampD (const double* first, const double* step, double* c, vDSP_Stride ic, vDSP_Length n)
{
    ramp (first, step, c, ic, n);
}

void vDSP_vfrac (const float* a, vDSP_Stride ia, float* c, vDSP_Stride ic, vDSP_Length n)
{
    fraction (a, ia, c, ic, n);
}

void vDSP_vfracD (const double* a, vDSP_Stride ia, double* c, vDSP_Stride ic, vDSP_Length n)
{
    fraction (a, ia, c, ic, n);
}

void vDSP_hann_window (float* c, vDSP_Length n, int) { hann (c, n); }

void vDSP_hann_windowD (double* c, vDSP_Length n, int) { hann (c, n); }
