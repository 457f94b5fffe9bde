#pragma once

// Strided element access and the element-wise loops of the vDSP stand-ins' sources (not part of
// their interface). Strides count elements and may be negative. Each loop reads an element's
// inputs before it writes its output, so an output may be one of the inputs.

#include "platform/accelerate/vDSPTypes.h"

namespace vdsp_strided
{
/** Element i of an array with the given stride; the arithmetic is signed so negative strides work. */
template <typename T> inline T& at (T* p, vDSP_Stride stride, vDSP_Length i)
{
    return p[static_cast<long> (i) * stride];
}

/** C[i] = op (A[i]) for i below N. */
template <typename From, typename To, typename Op>
inline void mapOne (const From* A, vDSP_Stride IA, To* C, vDSP_Stride IC, vDSP_Length N, Op op)
{
    for (vDSP_Length i = 0; i < N; ++i)
        at (C, IC, i) = op (at (A, IA, i));
}

/** C[i] = op (A[i], B[i]) for i below N. */
template <typename T, typename Op>
inline void mapTwo (const T* A, vDSP_Stride IA, const T* B, vDSP_Stride IB, T* C, vDSP_Stride IC, vDSP_Length N, Op op)
{
    for (vDSP_Length i = 0; i < N; ++i)
        at (C, IC, i) = op (at (A, IA, i), at (B, IB, i));
}
} // namespace vdsp_strided
