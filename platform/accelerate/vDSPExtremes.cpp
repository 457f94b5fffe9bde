/*
 * Finds the extreme value of a strided array, with or without its index; applies element-wise max,
 * min, clipping and thresholds; and forms running and sliding sums. All single-value searches go
 * through searchIndex, which takes a key (the value itself or its magnitude), a strict comparison,
 * and an identity used only for an empty array. The element-wise routines give mapOne or mapTwo a
 * lambda that holds any scalars, copied once before the loop. The sums use their own loops, which
 * fix the order of additions.
 */
#include "vDSPExtremes.h"
#include "vDSPStrided.h"

#include <cmath>
#include <limits>

namespace
{
using namespace vdsp_strided;

// Scans the elements, keeping the first one in visiting order for which better (x, best) held
// against every earlier one; the index is the visit number times the stride, as vDSP reports it.
template <typename T, typename Key, typename Better>
void searchIndex (const T* a, vDSP_Stride ia, T* c, vDSP_Length* index, vDSP_Length n, T identity, Key key,
                  Better better)
{
    // identity reaches *c only when n is 0, because the k == 0 test takes the first visited
    // element whatever better says.
    T best = identity;
    vDSP_Length bestVisit = 0;
    for (vDSP_Length k = 0; k < n; ++k)
    {
        const T x = key (at (a, ia, k));
        // The comparison is strict, so a tie keeps the earlier visit: the max of {2, 5, 5} reports
        // visit 1. A NaN on the first visit stays the result because no comparison with it holds,
        // while any later NaN is passed over.
        if (k == 0 || better (x, best))
        {
            best = x;
            bestVisit = k;
        }
    }
    *c = best;
    if (index != nullptr)
        *index = static_cast<vDSP_Length> (static_cast<long> (bestVisit) * ia);
}

template <typename T> T identityOf (T x) { return x; }

// As the key, magnitudeOf makes *c the magnitude rather than the signed element: the maximum
// magnitude of {-7, 3} gives 7.
template <typename T> T magnitudeOf (T x) { return std::fabs (x); }

template <typename T> bool greater (T x, T best) { return x > best; }

template <typename T> bool less (T x, T best) { return x < best; }

template <typename T> constexpr T infinity = std::numeric_limits<T>::infinity();

template <typename T> void runningSum (const T* a, vDSP_Stride ia, const T* scale, T* c, vDSP_Stride ic, vDSP_Length n)
{
    if (n == 0)
        return;
    const T s = *scale;
    T sum = 0;
    // c[0] is written before any input is read. When c is the same array as a at stride 1, this
    // overwrites only a[0], which is never read, and each later a[k] is read before c[k] replaces
    // it. Example: a = {9, 1, 2, 3} with scale 2 gives c = {0, 2, 6, 12}.
    at (c, ic, 0) = sum;
    for (vDSP_Length k = 1; k < n; ++k)
    {
        sum = sum + s * at (a, ia, k);
        at (c, ic, k) = sum;
    }
}

// Each window is summed afresh rather than updated by one add and one subtract, so no rounding
// error carries from one output to the next.
template <typename T>
void slidingSum (const T* a, vDSP_Stride ia, T* c, vDSP_Stride ic, vDSP_Length n, vDSP_Length window)
{
    for (vDSP_Length k = 0; k < n; ++k)
    {
        T sum = 0;
        for (vDSP_Length j = 0; j < window; ++j)
            sum = j == 0 ? at (a, ia, k) : sum + at (a, ia, k + j);
        // Working in place at stride 1, c[k] replaces a[k] only after every read for window k.
        // Later windows start at k + 1, so none of them reads it.
        at (c, ic, k) = sum;
    }
}
} // namespace

void vDSP_maxv (const float* a, vDSP_Stride ia, float* c, vDSP_Length n)
{
    searchIndex (a, ia, c, nullptr, n, -infinity<float>, identityOf<float>, greater<float>);
}

void vDSP_maxvD (const double* a, vDSP_Stride ia, double* c, vDSP_Length n)
{
    searchIndex (a, ia, c, nullptr, n, -infinity<double>, identityOf<double>, greater<double>);
}

void vDSP_minv (const float* a, vDSP_Stride ia, float* c, vDSP_Length n)
{
    searchIndex (a, ia, c, nullptr, n, infinity<float>, identityOf<float>, less<float>);
}

void vDSP_minvD (const double* a, vDSP_Stride ia, double* c, vDSP_Length n)
{
    searchIndex (a, ia, c, nullptr, n, infinity<double>, identityOf<double>, less<double>);
}

void vDSP_maxmgv (const float* a, vDSP_Stride ia, float* c, vDSP_Length n)
{
    searchIndex (a, ia, c, nullptr, n, 0.0f, magnitudeOf<float>, greater<float>);
}

void vDSP_maxmgvD (const double* a, vDSP_Stride ia, double* c, vDSP_Length n)
{
    searchIndex (a, ia, c, nullptr, n, 0.0, magnitudeOf<double>, greater<double>);
}

void vDSP_maxvi (const float* a, vDSP_Stride ia, float* c, vDSP_Length* index, vDSP_Length n)
{
    searchIndex (a, ia, c, index, n, -infinity<float>, identityOf<float>, greater<float>);
}

void vDSP_maxviD (const double* a, vDSP_Stride ia, double* c, vDSP_Length* index, vDSP_Length n)
{
    searchIndex (a, ia, c, index, n, -infinity<double>, identityOf<double>, greater<double>);
}

void vDSP_maxmgvi (const float* a, vDSP_Stride ia, float* c, vDSP_Length* index, vDSP_Length n)
{
    searchIndex (a, ia, c, index, n, 0.0f, magnitudeOf<float>, greater<float>);
}

void vDSP_maxmgviD (const double* a, vDSP_Stride ia, double* c, vDSP_Length* index, vDSP_Length n)
{
    searchIndex (a, ia, c, index, n, 0.0, magnitudeOf<double>, greater<double>);
}

void vDSP_minvi (const float* a, vDSP_Stride ia, float* c, vDSP_Length* index, vDSP_Length n)
{
    searchIndex (a, ia, c, index, n, infinity<float>, identityOf<float>, less<float>);
}

void vDSP_minviD (const double* a, vDSP_Stride ia, double* c, vDSP_Length* index, vDSP_Length n)
{
    searchIndex (a, ia, c, index, n, infinity<double>, identityOf<double>, less<double>);
}

void vDSP_vmax (const float* a, vDSP_Stride ia, const float* b, vDSP_Stride ib, float* c, vDSP_Stride ic, vDSP_Length n)
{
    // A strict > returns y on a tie and whenever either value is NaN. A NaN in a yields b[i], a
    // NaN in b yields that NaN, and for +0 against -0 the b value comes out.
    mapTwo (a, ia, b, ib, c, ic, n, [] (float x, float y) { return x > y ? x : y; });
}

void vDSP_vmaxD (const double* a, vDSP_Stride ia, const double* b, vDSP_Stride ib, double* c, vDSP_Stride ic,
                 vDSP_Length n)
{
    mapTwo (a, ia, b, ib, c, ic, n, [] (double x, double y) { return x > y ? x : y; });
}

void vDSP_vmin (const float* a, vDSP_Stride ia, const float* b, vDSP_Stride ib, float* c, vDSP_Stride ic, vDSP_Length n)
{
    // As with vmax: a tie or a NaN in either input returns y.
    mapTwo (a, ia, b, ib, c, ic, n, [] (float x, float y) { return x < y ? x : y; });
}

void vDSP_vminD (const double* a, vDSP_Stride ia, const double* b, vDSP_Stride ib, double* c, vDSP_Stride ic,
                 vDSP_Length n)
{
    mapTwo (a, ia, b, ib, c, ic, n, [] (double x, double y) { return x < y ? x : y; });
}

void vDSP_vmaxmg (const float* a, vDSP_Stride ia, const float* b, vDSP_Stride ib, float* c, vDSP_Stride ic,
                  vDSP_Length n)
{
    mapTwo (a, ia, b, ib, c, ic, n,
            [] (float x, float y) { return std::fabs (x) > std::fabs (y) ? std::fabs (x) : std::fabs (y); });
}

void vDSP_vmaxmgD (const double* a, vDSP_Stride ia, const double* b, vDSP_Stride ib, double* c, vDSP_Stride ic,
                   vDSP_Length n)
{
    mapTwo (a, ia, b, ib, c, ic, n,
            [] (double x, double y) { return std::fabs (x) > std::fabs (y) ? std::fabs (x) : std::fabs (y); });
}

void vDSP_vclip (const float* a, vDSP_Stride ia, const float* low, const float* high, float* d, vDSP_Stride id,
                 vDSP_Length n)
{
    // The bounds are copied before mapping, so a bound that lies inside d stays fixed while d is
    // written.
    const float lo = *low, hi = *high;
    // lo is tested first. When *low exceeds *high, every non-NaN output is lo or hi: with lo 5 and
    // hi 1, x = 3 gives 5 and x = 7 gives 1.
    mapOne (a, ia, d, id, n, [lo, hi] (float x) { return x < lo ? lo : (x > hi ? hi : x); });
}

void vDSP_vclipD (const double* a, vDSP_Stride ia, const double* low, const double* high, double* d, vDSP_Stride id,
                  vDSP_Length n)
{
    const double lo = *low, hi = *high;
    mapOne (a, ia, d, id, n, [lo, hi] (double x) { return x < lo ? lo : (x > hi ? hi : x); });
}

void vDSP_vthr (const float* a, vDSP_Stride ia, const float* threshold, float* d, vDSP_Stride id, vDSP_Length n)
{
    const float t = *threshold;
    mapOne (a, ia, d, id, n, [t] (float x) { return x >= t ? x : t; });
}

void vDSP_vthrD (const double* a, vDSP_Stride ia, const double* threshold, double* d, vDSP_Stride id, vDSP_Length n)
{
    const double t = *threshold;
    mapOne (a, ia, d, id, n, [t] (double x) { return x >= t ? x : t; });
}

void vDSP_vthres (const float* a, vDSP_Stride ia, const float* threshold, float* d, vDSP_Stride id, vDSP_Length n)
{
    const float t = *threshold;
    // A value equal to the threshold is kept: t = 1 maps {0.5, 1, 2} to {0, 1, 2}.
    mapOne (a, ia, d, id, n, [t] (float x) { return x >= t ? x : 0.0f; });
}

void vDSP_vthresD (const double* a, vDSP_Stride ia, const double* threshold, double* d, vDSP_Stride id, vDSP_Length n)
{
    const double t = *threshold;
    mapOne (a, ia, d, id, n, [t] (double x) { return x >= t ? x : 0.0; });
}

void vDSP_vthrsc (const float* a, vDSP_Stride ia, const float* threshold, const float* constant, float* d,
                  vDSP_Stride id, vDSP_Length n)
{
    const float t = *threshold, c = *constant;
    // The sign of the constant flips, never a's: t = 0 and c = 3 map {-1, 0, 2} to {-3, 3, 3}. A
    // negative constant swaps the two outputs.
    mapOne (a, ia, d, id, n, [t, c] (float x) { return x >= t ? c : -c; });
}

void vDSP_vthrscD (const double* a, vDSP_Stride ia, const double* threshold, const double* constant, double* d,
                   vDSP_Stride id, vDSP_Length n)
{
    const double t = *threshold, c = *constant;
    mapOne (a, ia, d, id, n, [t, c] (double x) { return x >= t ? c : -c; });
}

void vDSP_vrsum (const float* a, vDSP_Stride ia, const float* scale, float* c, vDSP_Stride ic, vDSP_Length n)
{
    runningSum (a, ia, scale, c, ic, n);
}

void vDSP_vrsumD (const double* a, vDSP_Stride ia, const double* scale, double* c, vDSP_Stride ic, vDSP_Length n)
{
    runningSum (a, ia, scale, c, ic, n);
}

void vDSP_vswsum (const float* a, vDSP_Stride ia, float* c, vDSP_Stride ic, vDSP_Length n, vDSP_Length window)
{
    slidingSum (a, ia, c, ic, n, window);
}

void vDSP_vswsumD (const double* a, vDSP_Stride ia, double* c, vDSP_Stride ic, vDSP_Length n, vDSP_Length window)
{
    slidingSum (a, ia, c, ic, n, window);
}
