/*
 * Copies, converts, moves, clears and fills arrays of several element types. Same-type contiguous
 * copies, moves and clears are byte operations guarded against a zero count. Strided copies use
 * BLAS. Numeric conversions use the vDSP fix, float and precision routines, and a rounding-mode
 * argument picks truncation or rounding to nearest for float to integer. The short-to-floating
 * conversions and the short and unsigned fills are plain loops.
 */
#include "vQNT_Copy.h"

#include "platform/accelerate/cblas.h"
#include "platform/accelerate/vDSPConvert.h"
#include "vector/QNTSIMDChoice.h"

#include <cstring>

#define QNT_SIMD_FORWARDS_Copy QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

namespace
{
// memcpy, memmove and memset must not see a null pointer even for zero bytes, so a count of 0
// touches nothing at all.
template <typename T> inline void copyBlock (const T* src, T* dst, unsigned int n)
{
    if (n != 0)
        std::memcpy (dst, src, sizeof (T) * n);
}

template <typename T> inline void moveBlock (const T* src, T* dst, unsigned int n)
{
    if (n != 0)
        std::memmove (dst, src, sizeof (T) * n);
}

template <typename T> inline void clearBlock (T* dst, unsigned int n)
{
    if (n != 0)
        std::memset (dst, 0, sizeof (T) * n);
}

// Every 16-bit integer is exactly representable in float and double, so a plain cast loses
// nothing.
template <typename From, typename To> inline void convertExactly (const From* src, To* dst, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        dst[i] = static_cast<To> (src[i]);
}

template <typename T> inline void fillLoop (T* dst, T v, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        dst[i] = v;
}
} // namespace

// memcpy needs arrays that do not overlap; overlapping ranges go through vQNT_vMove.
void vQNT_vCopy (const float* src, float* dst, unsigned int n) { copyBlock (src, dst, n); }
void vQNT_vCopy (const double* src, double* dst, unsigned int n) { copyBlock (src, dst, n); }
void vQNT_vCopy (const int* src, int* dst, unsigned int n) { copyBlock (src, dst, n); }
void vQNT_vCopy (const unsigned int* src, unsigned int* dst, unsigned int n) { copyBlock (src, dst, n); }
void vQNT_vCopy (const unsigned long* src, unsigned long* dst, unsigned int n) { copyBlock (src, dst, n); }
void vQNT_vCopy (const short* src, short* dst, unsigned int n) { copyBlock (src, dst, n); }
void vQNT_vCopy (const char* src, char* dst, unsigned int n) { copyBlock (src, dst, n); }
void vQNT_vCopy (const bool* src, bool* dst, unsigned int n) { copyBlock (src, dst, n); }

// Count and strides reach the BLAS call as 32-bit integers; counts are below 2^31.
void vQNT_vCopy (const float* src, unsigned int ss, float* dst, unsigned int ds, unsigned int n)
{
    // The strides are unsigned in this signature, so these copies only step forward.
    cblas_scopy (static_cast<int> (n), src, static_cast<int> (ss), dst, static_cast<int> (ds));
}

void vQNT_vCopy (const double* src, unsigned int ss, double* dst, unsigned int ds, unsigned int n)
{
    cblas_dcopy (static_cast<int> (n), src, static_cast<int> (ss), dst, static_cast<int> (ds));
}

// Integers above 2^24 in magnitude cannot be held exactly in float and are rounded; the double
// form is exact.
void vQNT_vCopy (const int* src, float* dst, unsigned int n) { vDSP_vflt32 (src, 1, dst, 1, n); }
void vQNT_vCopy (const int* src, double* dst, unsigned int n) { vDSP_vflt32D (src, 1, dst, 1, n); }

void vQNT_vCopy (const int* src, int ss, float* dst, int ds, unsigned int n) { vDSP_vflt32 (src, ss, dst, ds, n); }
void vQNT_vCopy (const int* src, int ss, double* dst, int ds, unsigned int n) { vDSP_vflt32D (src, ss, dst, ds, n); }

// These strided float-to-int forms always truncate toward zero.
void vQNT_vCopy (const float* src, int ss, int* dst, int ds, unsigned int n) { vDSP_vfix32 (src, ss, dst, ds, n); }
void vQNT_vCopy (const double* src, int ss, int* dst, int ds, unsigned int n) { vDSP_vfix32D (src, ss, dst, ds, n); }

void vQNT_vCopy (const float* src, int* dst, unsigned int n, vQNT_RoundingMode mode)
{
    // Only TowardZero truncates; every other mode rounds to nearest. Example: 2.7 gives 2 or 3,
    // and -2.7 gives -2 or -3.
    if (mode == vQNT_RoundingMode_TowardZero)
        vDSP_vfix32 (src, 1, dst, 1, n);
    else
        vDSP_vfixr32 (src, 1, dst, 1, n);
}

void vQNT_vCopy (const double* src, int* dst, unsigned int n, vQNT_RoundingMode mode)
{
    if (mode == vQNT_RoundingMode_TowardZero)
        vDSP_vfix32D (src, 1, dst, 1, n);
    else
        vDSP_vfixr32D (src, 1, dst, 1, n);
}

// The same choice, into 16-bit shorts.
void vQNT_vCopy (const float* src, short* dst, unsigned int n, vQNT_RoundingMode mode)
{
    if (mode == vQNT_RoundingMode_TowardZero)
        vDSP_vfix16 (src, 1, dst, 1, n);
    else
        vDSP_vfixr16 (src, 1, dst, 1, n);
}

void vQNT_vCopy (const double* src, short* dst, unsigned int n, vQNT_RoundingMode mode)
{
    if (mode == vQNT_RoundingMode_TowardZero)
        vDSP_vfix16D (src, 1, dst, 1, n);
    else
        vDSP_vfixr16D (src, 1, dst, 1, n);
}

// Narrowing to float rounds each value; widening to double is exact.
void vQNT_vCopy (const double* src, float* dst, unsigned int n) { vDSP_vdpsp (src, 1, dst, 1, n); }
void vQNT_vCopy (const float* src, double* dst, unsigned int n) { vDSP_vspdp (src, 1, dst, 1, n); }

void vQNT_vCopy (const short* src, float* dst, unsigned int n) { convertExactly (src, dst, n); }
void vQNT_vCopy (const short* src, double* dst, unsigned int n) { convertExactly (src, dst, n); }

// memmove lets the two ranges overlap in either direction.
void vQNT_vMove (const float* src, float* dst, unsigned int n) { moveBlock (src, dst, n); }
void vQNT_vMove (const double* src, double* dst, unsigned int n) { moveBlock (src, dst, n); }

void vQNT_vClr (float* dst, unsigned int n) { clearBlock (dst, n); }
void vQNT_vClr (double* dst, unsigned int n) { clearBlock (dst, n); }
void vQNT_vClr (int* dst, unsigned int n) { clearBlock (dst, n); }
void vQNT_vClr (unsigned int* dst, unsigned int n) { clearBlock (dst, n); }
void vQNT_vClr (short* dst, unsigned int n) { clearBlock (dst, n); }
void vQNT_vClr (char* dst, unsigned int n) { clearBlock (dst, n); }

// The stride lets this clear every stride-th element, for example one channel of interleaved data.
void vQNT_vClr (float* dst, int stride, unsigned int n) { vDSP_vclr (dst, stride, n); }
void vQNT_vClr (double* dst, int stride, unsigned int n) { vDSP_vclrD (dst, stride, n); }

// A plain loop serves the element types that have no vDSP fill routine here.
void vQNT_vFill (unsigned int* dst, unsigned int v, unsigned int n) { fillLoop (dst, v, n); }
void vQNT_vFill (short* dst, short v, unsigned int n) { fillLoop (dst, v, n); }
// vDSP_vfilli reads the value through a pointer, so the by-value v supplies it.
void vQNT_vFill (int* dst, int v, unsigned int n) { vDSP_vfilli (&v, dst, 1, n); }

void vQNT_vFill (char* dst, char v, unsigned int n)
{
    // memset converts v to unsigned char, so each byte of dst receives exactly v's bits. The
    // zero-count guard follows the same rule as the block helpers.
    if (n != 0)
        std::memset (dst, v, n);
}
