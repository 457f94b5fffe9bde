/*
 * Converts complex data between interleaved pairs and split real and imaginary arrays, multiplies
 * split vectors element by element, and takes magnitudes and two-array distances. Each exported
 * routine forwards to one template, instantiated for float or double, so both precisions share a
 * single loop. The two layout conversions try a packed fast path first. They call the
 * restrict-qualified loops only when the strides are the packed case and disjoint shows the arrays
 * apart; otherwise they use a general strided loop that also handles negative strides. Nothing is
 * kept between calls.
 */
#include "platform/accelerate/vDSPComplex.h"
#include "platform/accelerate/vDSPStrided.h"

#include <cmath>
#include <cstdint>

namespace
{
/** True when the n values from a and the n values from b share no address. */
template <typename T> bool disjoint (const T* a, const T* b, vDSP_Length n)
{
    // Addresses are compared as integers, so arrays from unrelated allocations can be tested
    // against each other. Both ranges are taken as n elements long. A caller whose ranges differ
    // in length passes the longer count, which can only make nearby arrays look overlapping and
    // send the call to the general loop.
    const auto x = reinterpret_cast<std::uintptr_t> (a);
    const auto y = reinterpret_cast<std::uintptr_t> (b);
    const auto bytes = n * sizeof (T);
    // Ranges are half-open, so arrays that only touch count as disjoint: with floats and n = 4, x
    // = 1000 and y = 1016 give 1016 <= 1016, true.
    return x + bytes <= y || y + bytes <= x;
}

// Packed pairs with unit split stride, the FFT's case, on arrays known not to overlap: restrict
// lets the compiler move whole vectors.
template <typename T> void deinterleave (const T* __restrict c, T* __restrict re, T* __restrict im, vDSP_Length n)
{
    // Pair m, c[2m] and c[2m + 1], goes to re[m] and im[m]. The restrict promise holds only
    // because complexToSplit checked disjointness before calling.
    for (vDSP_Length m = 0; m < n; ++m)
    {
        re[m] = c[2 * m];
        im[m] = c[2 * m + 1];
    }
}

template <typename T> void interleave (const T* __restrict re, const T* __restrict im, T* __restrict c, vDSP_Length n)
{
    for (vDSP_Length m = 0; m < n; ++m)
    {
        c[2 * m] = re[m];
        c[2 * m + 1] = im[m];
    }
}

template <typename T, typename Split>
void complexToSplit (const T* C, vDSP_Stride strideC, const Split* Z, vDSP_Stride strideZ, vDSP_Length n)
{
    T* re = Z->realp;
    T* im = Z->imagp;
    // re is tested against im because the fast loop writes through both, so a split value whose
    // two arrays overlap must take the general loop. Strides 2 and 1 qualify; strideC 4, which
    // reads every other complex value, does not.
    if (strideC == 2 && strideZ == 1 && disjoint (C, re, 2 * n) && disjoint (C, im, 2 * n) && disjoint (re, im, n))
    {
        deinterleave (C, re, im, n);
        return;
    }
    for (vDSP_Length m = 0; m < n; ++m)
    {
        // The index is made signed before multiplying, so a negative stride gives a negative
        // offset instead of wrapping in unsigned arithmetic.
        const auto i = static_cast<vDSP_Stride> (m);
        re[i * strideZ] = C[i * strideC];
        im[i * strideZ] = C[i * strideC + 1];
    }
}

template <typename T, typename Split>
void splitToComplex (const Split* Z, vDSP_Stride strideZ, T* C, vDSP_Stride strideC, vDSP_Length n)
{
    const T* re = Z->realp;
    const T* im = Z->imagp;
    // No re-versus-im test is needed here: both are only read, so they may even be the same array.
    if (strideC == 2 && strideZ == 1 && disjoint<T> (C, re, 2 * n) && disjoint<T> (C, im, 2 * n))
    {
        interleave (re, im, C, n);
        return;
    }
    for (vDSP_Length m = 0; m < n; ++m)
    {
        const auto i = static_cast<vDSP_Stride> (m);
        C[i * strideC] = re[i * strideZ];
        C[i * strideC + 1] = im[i * strideZ];
    }
}

template <typename Split>
void complexProduct (const Split* A, vDSP_Stride strideA, const Split* B, vDSP_Stride strideB, const Split* C,
                     vDSP_Stride strideC, vDSP_Length n, int conjugate)
{
    for (vDSP_Length m = 0; m < n; ++m)
    {
        const auto i = static_cast<vDSP_Stride> (m);
        // Read every operand of the element before writing, so C may name A's or B's arrays.
        const auto aR = A->realp[i * strideA];
        // Only a negative conjugate flips the sign of A's imaginary part; zero or positive gives
        // the plain product. A = 1+2i and B = 3+4i give -5+10i, and with conjugate -1 give 11-2i.
        const auto aI = conjugate < 0 ? -A->imagp[i * strideA] : A->imagp[i * strideA];
        const auto bR = B->realp[i * strideB];
        const auto bI = B->imagp[i * strideB];
        C->realp[i * strideC] = aR * bR - aI * bI;
        C->imagp[i * strideC] = aR * bI + aI * bR;
    }
}

template <typename T, typename Split>
void magnitudes (const Split* A, vDSP_Stride strideA, T* C, vDSP_Stride strideC, vDSP_Length n)
{
    for (vDSP_Length m = 0; m < n; ++m)
    {
        const auto i = static_cast<vDSP_Stride> (m);
        const T re = A->realp[i * strideA];
        const T im = A->imagp[i * strideA];
        // The squares are summed and rooted in T with no rescaling: (3, 4) gives sqrt (9 + 16) =
        // 5.
        C[i * strideC] = std::sqrt (re * re + im * im);
    }
}

template <typename T>
void distances (const T* A, vDSP_Stride strideA, const T* B, vDSP_Stride strideB, T* C, vDSP_Stride strideC,
                vDSP_Length n)
{
    // mapTwo does the strided reads and writes; the lambda only combines one pair, so 6 and 8 give
    // 10.
    vdsp_strided::mapTwo (A, strideA, B, strideB, C, strideC, n, [] (T a, T b) { return std::sqrt (a * a + b * b); });
}
} // namespace

void vDSP_ctoz (const float* C, vDSP_Stride strideC, const vDSPSplitComplex* Z, vDSP_Stride strideZ, vDSP_Length n)
{
    // The template arguments are deduced from the pointer types, which picks the float or double
    // instantiation.
    complexToSplit (C, strideC, Z, strideZ, n);
}

void vDSP_ctozD (const double* C, vDSP_Stride strideC, const vDSPSplitComplexD* Z, vDSP_Stride strideZ, vDSP_Length n)
{
    complexToSplit (C, strideC, Z, strideZ, n);
}

void vDSP_ztoc (const vDSPSplitComplex* Z, vDSP_Stride strideZ, float* C, vDSP_Stride strideC, vDSP_Length n)
{
    splitToComplex (Z, strideZ, C, strideC, n);
}

void vDSP_ztocD (const vDSPSplitComplexD* Z, vDSP_Stride strideZ, double* C, vDSP_Stride strideC, vDSP_Length n)
{
    splitToComplex (Z, strideZ, C, strideC, n);
}

void vDSP_zvmul (const vDSPSplitComplex* A, vDSP_Stride strideA, const vDSPSplitComplex* B, vDSP_Stride strideB,
                 const vDSPSplitComplex* C, vDSP_Stride strideC, vDSP_Length n, int conjugate)
{
    complexProduct (A, strideA, B, strideB, C, strideC, n, conjugate);
}

void vDSP_zvmulD (const vDSPSplitComplexD* A, vDSP_Stride strideA, const vDSPSplitComplexD* B, vDSP_Stride strideB,
                  const vDSPSplitComplexD* C, vDSP_Stride strideC, vDSP_Length n, int conjugate)
{
    complexProduct (A, strideA, B, strideB, C, strideC, n, conjugate);
}

void vDSP_zvabs (const vDSPSplitComplex* A, vDSP_Stride strideA, float* C, vDSP_Stride strideC, vDSP_Length n)
{
    magnitudes (A, strideA, C, strideC, n);
}

void vDSP_zvabsD (const vDSPSplitComplexD* A, vDSP_Stride strideA, double* C, vDSP_Stride strideC, vDSP_Length n)
{
    magnitudes (A, strideA, C, strideC, n);
}

void vDSP_vdist (const float* A, vDSP_Stride strideA, const float* B, vDSP_Stride strideB, float* C,
                 vDSP_Stride strideC, vDSP_Length n)
{
    distances (A, strideA, B, strideB, C, strideC, n);
}

void vDSP_vdistD (const double* A, vDSP_Stride strideA, const double* B, vDSP_Stride strideB, double* C,
                  vDSP_Stride strideC, vDSP_Length n)
{
    distances (A, strideA, B, strideB, C, strideC, n);
}
