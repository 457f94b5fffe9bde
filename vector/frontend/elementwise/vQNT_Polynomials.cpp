/*
 * Implements table interpolation and table indexing for float and double by forwarding to vDSP,
 * with the type argument choosing linear or quadratic interpolation.
 */
#include "vQNT_Polynomials.h"

#include "platform/accelerate/vDSPInterpolation.h"
#include "vector/QNTSIMDChoice.h"

#include <stdexcept>

#define QNT_SIMD_FORWARDS_Polynomials QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

namespace
{
// The Accelerate interpolations take a table length; our callers keep their positions inside.
constexpr vDSP_Length unboundedTable = 2147483647;
} // namespace

// Only 1 and 0 are accepted; any other type throws before C is written. Linear example: B[n] =
// 2.25 with A[2] = 4 and A[3] = 8 gives 4 + 0.25 * 4 = 5.
void vQNT_vInterp (const float* A, const float* B, float* C, unsigned int N, int type)
{
    if (type == 1)
        vDSP_vqint (A, B, 1, C, 1, N, unboundedTable);
    else if (type == 0)
        vDSP_vlint (A, B, 1, C, 1, N, unboundedTable);
    else
        throw std::runtime_error ("vQNT_vInterp: Unsupported Type");
}

void vQNT_vInterp (const double* A, const double* B, double* C, unsigned int N, int type)
{
    if (type == 1)
        vDSP_vqintD (A, B, 1, C, 1, N, unboundedTable);
    else if (type == 0)
        vDSP_vlintD (A, B, 1, C, 1, N, unboundedTable);
    else
        throw std::runtime_error ("vQNT_vInterp: Unsupported Type");
}

// The position is truncated, not rounded, so B[n] = 2.9 reads A[2].
void vQNT_vIndex (const float* A, const float* B, float* C, unsigned int N) { vDSP_vindex (A, B, 1, C, 1, N); }

void vQNT_vIndex (const double* A, const double* B, double* C, unsigned int N) { vDSP_vindexD (A, B, 1, C, 1, N); }
