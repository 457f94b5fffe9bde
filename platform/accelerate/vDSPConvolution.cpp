/*
 * Computes strided sliding dot products of a signal against a filter, and reverses arrays in
 * place. Both work through the signed offset helper at, so any stride sign walks the arrays
 * correctly.
 */
#include "vDSPConvolution.h"

#include <utility>

namespace
{
// The cast comes before the multiply so a negative stride gives a negative offset: i = 3 and
// stride -2 give -6.
inline vDSP_Stride at (vDSP_Length i, vDSP_Stride stride) { return static_cast<vDSP_Stride> (i) * stride; }

template <typename T>
void convolve (const T* a, vDSP_Stride ia, const T* f, vDSP_Stride iff, T* c, vDSP_Stride ic, vDSP_Length n,
               vDSP_Length p)
{
    // a must hold n + p - 1 elements at its stride. For example, a = {1, 2, 3}, f = {1, 1}, n = 2
    // and p = 2 give c = {3, 5}. With p = 0 every output is +0.
    for (vDSP_Length k = 0; k < n; ++k)
    {
        T sum = T (0);
        for (vDSP_Length j = 0; j < p; ++j)
            sum = sum + a[at (k + j, ia)] * f[at (j, iff)];
        c[at (k, ic)] = sum;
    }
}

template <typename T> void reverse (T* c, vDSP_Stride ic, vDSP_Length n)
{
    // Swaps move inward from both ends. n of 0 or 1 swaps nothing; n = 5 swaps (0, 4) and (1, 3)
    // and leaves element 2 in place.
    for (vDSP_Length i = 0, j = n; i + 1 < j; ++i, --j)
        std::swap (c[at (i, ic)], c[at (j - 1, ic)]);
}
} // namespace

void vDSP_conv (const float* A, vDSP_Stride IA, const float* F, vDSP_Stride IF, float* C, vDSP_Stride IC, vDSP_Length N,
                vDSP_Length P)
{
    convolve (A, IA, F, IF, C, IC, N, P);
}

void vDSP_convD (const double* A, vDSP_Stride IA, const double* F, vDSP_Stride IF, double* C, vDSP_Stride IC,
                 vDSP_Length N, vDSP_Length P)
{
    convolve (A, IA, F, IF, C, IC, N, P);
}

void vDSP_vrvrs (float* C, vDSP_Stride IC, vDSP_Length N) { reverse (C, IC, N); }

void vDSP_vrvrsD (double* C, vDSP_Stride IC, vDSP_Length N) { reverse (C, IC, N); }
