/*
 * Computes sums, means and root mean squares of strided arrays. Two accumulating loops are shared
 * by the float and double versions; the public functions then divide by N and take the square
 * root.
 */
#include "vDSPStatistics.h"

#include <cmath>

namespace
{
// Plain left-to-right addition with one rounding per step and no compensation, so the float result
// depends on the element order.
template <typename T> T sumOf (const T* a, vDSP_Stride stride, vDSP_Length n)
{
    T sum = T (0);
    for (vDSP_Length i = 0; i < n; ++i)
        sum = sum + a[static_cast<vDSP_Stride> (i) * stride];
    return sum;
}

template <typename T> T sumOfSquares (const T* a, vDSP_Stride stride, vDSP_Length n)
{
    T sum = T (0);
    for (vDSP_Length i = 0; i < n; ++i)
    {
        const T x = a[static_cast<vDSP_Stride> (i) * stride];
        sum = sum + x * x;
    }
    return sum;
}
} // namespace

// N is converted to the element type before dividing.
void vDSP_meanv (const float* A, vDSP_Stride IA, float* C, vDSP_Length N)
{
    *C = sumOf (A, IA, N) / static_cast<float> (N);
}

void vDSP_meanvD (const double* A, vDSP_Stride IA, double* C, vDSP_Length N)
{
    *C = sumOf (A, IA, N) / static_cast<double> (N);
}

void vDSP_sve (const float* A, vDSP_Stride IA, float* C, vDSP_Length N) { *C = sumOf (A, IA, N); }

void vDSP_sveD (const double* A, vDSP_Stride IA, double* C, vDSP_Length N) { *C = sumOf (A, IA, N); }

// This takes the mean of the squares before the root. For example, {3, 4} gives 25 / 2 = 12.5,
// whose square root is about 3.5355.
void vDSP_rmsqv (const float* A, vDSP_Stride IA, float* C, vDSP_Length N)
{
    *C = std::sqrt (sumOfSquares (A, IA, N) / static_cast<float> (N));
}

void vDSP_rmsqvD (const double* A, vDSP_Stride IA, double* C, vDSP_Length N)
{
    *C = std::sqrt (sumOfSquares (A, IA, N) / static_cast<double> (N));
}
