/*
 * Implements elementwise vDSP arithmetic on strided float, double and int vectors. Most routines
 * hand a per-element lambda to mapOne or mapTwo, reading any scalar operand through its pointer
 * once before the walk. The multiply-subtract pair has three vector inputs, so it loops itself and
 * reaches each element through at. Negation and absolute value change only the sign bit, through
 * withSign. No state is kept between calls.
 */
#include "vDSPArithmetic.h"
#include "vDSPStrided.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
using namespace vdsp_strided;

// The sign bit is flipped or cleared through the integer image, so no floating-point operation
// (and therefore no denormal flushing or NaN quieting) takes part.
template <typename F> inline F withSign (F x, bool flip, bool clear)
{
    using Bits = std::conditional_t<sizeof (F) == sizeof (std::uint32_t), std::uint32_t, std::uint64_t>;
    // Bits must match the float's width exactly, so a floating type that is neither 32 nor 64 bits
    // stops the build here.
    static_assert (sizeof (Bits) == sizeof (F));
    // For float this is bit 31 (0x80000000), for double bit 63.
    constexpr Bits signBit = Bits (1) << (8 * sizeof (Bits) - 1);
    Bits bits;
    // memcpy copies the representation without the aliasing rules a pointer cast would break.
    std::memcpy (&bits, &x, sizeof (bits));
    // Clearing runs before flipping, so passing both would leave the sign bit set; this way vneg
    // turns +0.0 into -0.0 and vabs turns -0.0 into +0.0.
    if (clear)
        bits &= static_cast<Bits> (~signBit);
    if (flip)
        bits ^= signBit;
    std::memcpy (&x, &bits, sizeof (bits));
    return x;
}
} // namespace

void vDSP_vadd (const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, float* C, vDSP_Stride IC, vDSP_Length N)
{
    mapTwo (A, IA, B, IB, C, IC, N, [] (float a, float b) { return a + b; });
}

void vDSP_vaddD (const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, double* C, vDSP_Stride IC,
                 vDSP_Length N)
{
    mapTwo (A, IA, B, IB, C, IC, N, [] (double a, double b) { return a + b; });
}

void vDSP_vaddi (const int* A, vDSP_Stride IA, const int* B, vDSP_Stride IB, int* C, vDSP_Stride IC, vDSP_Length N)
{
    // Unsigned arithmetic wraps without undefined behaviour.
    mapTwo (A, IA, B, IB, C, IC, N,
            [] (int a, int b)
            { return static_cast<int> (static_cast<unsigned int> (a) + static_cast<unsigned int> (b)); });
}

// The divisor vector comes first, as in Apple's vDSP: C[i] = A[i] / B[i], so a first vector {2}
// and second {6} give {3}.
void vDSP_vdiv (const float* B, vDSP_Stride IB, const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N)
{
    mapTwo (A, IA, B, IB, C, IC, N, [] (float a, float b) { return a / b; });
}

void vDSP_vdivD (const double* B, vDSP_Stride IB, const double* A, vDSP_Stride IA, double* C, vDSP_Stride IC,
                 vDSP_Length N)
{
    mapTwo (A, IA, B, IB, C, IC, N, [] (double a, double b) { return a / b; });
}

void vDSP_vsdiv (const float* A, vDSP_Stride IA, const float* B, float* C, vDSP_Stride IC, vDSP_Length N)
{
    const float s = *B;
    mapOne (A, IA, C, IC, N, [s] (float a) { return a / s; });
}

void vDSP_vsdivD (const double* A, vDSP_Stride IA, const double* B, double* C, vDSP_Stride IC, vDSP_Length N)
{
    const double s = *B;
    mapOne (A, IA, C, IC, N, [s] (double a) { return a / s; });
}

void vDSP_vneg (const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, [] (float a) { return withSign (a, true, false); });
}

void vDSP_vnegD (const double* A, vDSP_Stride IA, double* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, [] (double a) { return withSign (a, true, false); });
}

void vDSP_vabs (const float* A, vDSP_Stride IA, float* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, [] (float a) { return withSign (a, false, true); });
}

void vDSP_vabsD (const double* A, vDSP_Stride IA, double* C, vDSP_Stride IC, vDSP_Length N)
{
    mapOne (A, IA, C, IC, N, [] (double a) { return withSign (a, false, true); });
}

void vDSP_vsmsa (const float* A, vDSP_Stride IA, const float* B, const float* C, float* D, vDSP_Stride ID,
                 vDSP_Length N)
{
    // Example: A = 2, *B = 3, *C = 1 gives D = 2 × 3 + 1 = 7.
    const float s = *B;
    const float t = *C;
    mapOne (A, IA, D, ID, N, [s, t] (float a) { return a * s + t; });
}

void vDSP_vsmsaD (const double* A, vDSP_Stride IA, const double* B, const double* C, double* D, vDSP_Stride ID,
                  vDSP_Length N)
{
    const double s = *B;
    const double t = *C;
    mapOne (A, IA, D, ID, N, [s, t] (double a) { return a * s + t; });
}

void vDSP_vasm (const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, float* D,
                vDSP_Stride ID, vDSP_Length N)
{
    // Sum first, then scale: A = 1, B = 2, *C = 4 gives D = (1 + 2) × 4 = 12.
    const float s = *C;
    mapTwo (A, IA, B, IB, D, ID, N, [s] (float a, float b) { return (a + b) * s; });
}

void vDSP_vasmD (const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, const double* C, double* D,
                 vDSP_Stride ID, vDSP_Length N)
{
    const double s = *C;
    mapTwo (A, IA, B, IB, D, ID, N, [s] (double a, double b) { return (a + b) * s; });
}

void vDSP_vmsb (const float* A, vDSP_Stride IA, const float* B, vDSP_Stride IB, const float* C, vDSP_Stride IC,
                float* D, vDSP_Stride ID, vDSP_Length N)
{
    // Each output is A × B − C at index i, e.g. 2 × 3 − 1 = 5; every vector is addressed with its
    // own stride through at.
    for (vDSP_Length i = 0; i < N; ++i)
        at (D, ID, i) = at (A, IA, i) * at (B, IB, i) - at (C, IC, i);
}

void vDSP_vmsbD (const double* A, vDSP_Stride IA, const double* B, vDSP_Stride IB, const double* C, vDSP_Stride IC,
                 double* D, vDSP_Stride ID, vDSP_Length N)
{
    // Same as vDSP_vmsb, in double precision.
    for (vDSP_Length i = 0; i < N; ++i)
        at (D, ID, i) = at (A, IA, i) * at (B, IB, i) - at (C, IC, i);
}
