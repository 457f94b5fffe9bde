/*
 * Converts arrays between int and floating types and between float and double, and clears or fills
 * arrays. Each conversion hands mapOne a one-element function, so striding and element order come
 * from the shared strided helpers. The float-to-integer routines first apply trunc or round, then
 * saturate, which clamps the result to the integer type.
 */
#include "vDSPConvert.h"
#include "vDSPStrided.h"

#include <cmath>
#include <limits>

namespace
{
using namespace vdsp_strided;

// x is already a whole number (or NaN, or infinite). The limits are compared in the source type:
// the upper limit of int rounds up to 2^31 in float, and anything at or above it saturates.
template <typename Int, typename F> inline Int saturate (F x)
{
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    // NaN is tested first: every comparison with it is false, so it would otherwise reach the
    // cast, which is undefined for a NaN.
    if (std::isnan (x))
        return 0;
    // For int from float, 3e9f is at least the float value of hi, 2^31, so it gives 2147483647.
    // 2147483520.0f, the largest float below 2^31, passes both tests and converts exactly.
    // Infinities land on these limits too.
    if (x <= static_cast<F> (lo))
        return lo;
    if (x >= static_cast<F> (hi))
        return hi;
    return static_cast<Int> (x);
}

template <typename Int, typename F> inline Int truncated (F x) { return saturate<Int> (std::trunc (x)); }

template <typename Int, typename F> inline Int rounded (F x) { return saturate<Int> (std::round (x)); }
} // namespace

void vDSP_vflt32 (const int* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, [] (int x) { return static_cast<float> (x); });
}

void vDSP_vflt32D (const int* A, vDSP_Stride IA, double* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, [] (int x) { return static_cast<double> (x); });
}

void vDSP_vfix32 (const float* A, vDSP_Stride IA, int* C, vDSP_Stride IC, vDSP_Length N)
{
    // The instantiation is passed as a plain function, so its template arguments must be spelled
    // out; they cannot be deduced from the call.
    mapOne (A, IA, C, IC, N, truncated<int, float>);
}

void vDSP_vfix32D (const double* A, vDSP_Stride IA, int* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, truncated<int, double>);
}

void vDSP_vfixr32 (const float* A, vDSP_Stride IA, int* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, rounded<int, float>);
}

void vDSP_vfixr32D (const double* A, vDSP_Stride IA, int* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, rounded<int, double>);
}

void vDSP_vfix16 (const float* A, vDSP_Stride IA, short* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, truncated<short, float>);
}

void vDSP_vfix16D (const double* A, vDSP_Stride IA, short* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, truncated<short, double>);
}

void vDSP_vfixr16 (const float* A, vDSP_Stride IA, short* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, rounded<short, float>);
}

void vDSP_vfixr16D (const double* A, vDSP_Stride IA, short* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, rounded<short, double>);
}

void vDSP_vspdp (const float* A, vDSP_Stride IA, double* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, [] (float x) { return static_cast<double> (x); });
}

void vDSP_vdpsp (const double* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, [] (double x) { return static_cast<float> (x); });
}

void vDSP_vclr (float* C, vDSP_Stride IC, vDSP_Length N)
{
    for (vDSP_Length i = 0; i < N; ++i)
        at (C, IC, i) = 0.0f;
}

void vDSP_vclrD (double* C, vDSP_Stride IC, vDSP_Length N)
{
    for (vDSP_Length i = 0; i < N; ++i)
        at (C, IC, i) = 0.0;
}

void vDSP_vfilli (const int* A, int* C, vDSP_Stride IC, vDSP_Length N)
{
    // *A is read once before the loop, so the fill value stays fixed even if A lies inside the
    // span of C being written.
    const int value = *A;
    for (vDSP_Length i = 0; i < N; ++i)
        at (C, IC, i) = value;
}
