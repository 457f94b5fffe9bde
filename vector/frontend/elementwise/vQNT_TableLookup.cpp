/*
 * Derives a table position's scale and offset from a pair of ranges and hands them to a lookup
 * kernel. The float non-extrapolating forms call vDSP_vtabi directly. The double range form and
 * both extrapolating forms go through the held vQNT_simd object's kernels with the derived values.
 */
#include "vQNT_TableLookup.h"

#include "platform/accelerate/vDSPInterpolation.h"
#include "vector/QNTSIMDChoice.h"

#include <cmath>

#define QNT_SIMD_FORWARDS_TableLookup QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

namespace
{
/** scale = (pos.max - pos.min) / (in.max - in.min); offset = pos.min - in.min * scale in one rounding,
    so that in.min lands exactly on pos.min.
*/
template <typename T> void positionMap (QNTRange<T> in, QNTRange<T> pos, T& scale, T& offset)
{
    // Example: in = {-1, 1} and pos = {0, 8} give scale 8 / 2 = 4 and offset fma(-1, -4, 0) = 4,
    // so -1 reads position 0 and 1 reads position 8.
    scale = (pos.max - pos.min) / (in.max - in.min);
    offset = std::fma (in.min, -scale, pos.min);
}
} // namespace

void vQNT_vTabi (const float* A, float scale, float offset, const float* table, unsigned int numEntries, float* C,
                 unsigned int N)
{
    // vDSP takes scale and offset by address, with stride 1 for both A and C.
    vDSP_vtabi (A, 1, &scale, &offset, table, numEntries, C, 1, N);
}

void vQNT_vTabi (const float* A, QNTRange<float> in, QNTRange<float> pos, const float* table, unsigned int numEntries,
                 float* C, unsigned int N)
{
    float scale, offset;
    positionMap (in, pos, scale, offset);
    vDSP_vtabi (A, 1, &scale, &offset, table, numEntries, C, 1, N);
}

void vQNT_vTabi (const double* A, QNTRange<double> in, QNTRange<double> pos, const double* table,
                 unsigned int numEntries, double* C, unsigned int N)
{
    double scale, offset;
    positionMap (in, pos, scale, offset);
    vQNT_simd->vTabi (A, scale, offset, table, numEntries, C, N);
}

void vQNT_vTabiExtrp (const float* A, QNTRange<float> in, QNTRange<float> pos, const float* table,
                      unsigned int numEntries, float* C, unsigned int N)
{
    float scale, offset;
    positionMap (in, pos, scale, offset);
    vQNT_simd->vTabiExtrp (A, scale, offset, table, numEntries, C, N);
}

void vQNT_vTabiExtrp (const double* A, QNTRange<double> in, QNTRange<double> pos, const double* table,
                      unsigned int numEntries, double* C, unsigned int N)
{
    double scale, offset;
    positionMap (in, pos, scale, offset);
    vQNT_simd->vTabiExtrp (A, scale, offset, table, numEntries, C, N);
}
