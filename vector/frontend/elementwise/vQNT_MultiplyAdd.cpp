#include "vQNT_MultiplyAdd.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "vector/QNTSIMDChoice.h"

#define QNT_SIMD_FORWARDS_MultiplyAdd QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

// a * b - a first (out may be a or b, the routine reads each element before it writes it), then
// the sign flipped in place: so b = 1 gives -0 for every finite a.
void vQNT_vMulOneMinus (const float* a, const float* b, float* out, unsigned int n)
{
    vDSP_vmsb (a, 1, b, 1, a, 1, out, 1, n);
    vDSP_vneg (out, 1, out, 1, n);
}

void vQNT_vMulOneMinus (const double* a, const double* b, double* out, unsigned int n)
{
    vDSP_vmsbD (a, 1, b, 1, a, 1, out, 1, n);
    vDSP_vnegD (out, 1, out, 1, n);
}

void vQNT_vOneMinus (const float* a, float* out, unsigned int n)
{
    const float m = -1.0f;
    const float p = 1.0f;
    vDSP_vsmsa (a, 1, &m, &p, out, 1, n);
}

void vQNT_vOneMinus (const double* a, double* out, unsigned int n)
{
    const double m = -1.0;
    const double p = 1.0;
    vDSP_vsmsaD (a, 1, &m, &p, out, 1, n);
}
