/*
 * Forwards the three- and four-operand multiply-add family to vQNT_simd unchanged.
 * vQNT_vMulOneMinus and vQNT_vOneMinus are built instead from vDSP routines that mix a scalar or
 * vector multiply with an add or subtract. Every overload is stateless, and n counts elements, not
 * bytes.
 */
#include "vQNT_MultiplyAdd.h"

#include "platform/accelerate/vDSPArithmetic.h"
#include "vector/QNTSIMDChoice.h"

// Operands are passed in the order given; the operation each combination computes is set by the
// implementation behind vQNT_simd.
void vQNT_vAddMul (const float* a, const float* b, const float* c, float* out, unsigned int n)
{
    vQNT_simd->vAddMul (a, b, c, out, n);
}

void vQNT_vAddMul (const double* a, const double* b, const double* c, double* out, unsigned int n)
{
    vQNT_simd->vAddMul (a, b, c, out, n);
}

void vQNT_vSubMul (const float* a, const float* b, const float* c, float* out, unsigned int n)
{
    vQNT_simd->vSubMul (a, b, c, out, n);
}

void vQNT_vSubMul (const double* a, const double* b, const double* c, double* out, unsigned int n)
{
    vQNT_simd->vSubMul (a, b, c, out, n);
}

void vQNT_vMulAdd (const float* a, const float* b, const float* c, float* out, unsigned int n)
{
    vQNT_simd->vMulAdd (a, b, c, out, n);
}

void vQNT_vMulAdd (const double* a, const double* b, const double* c, double* out, unsigned int n)
{
    vQNT_simd->vMulAdd (a, b, c, out, n);
}

void vQNT_vMulSub (const float* a, const float* b, const float* c, float* out, unsigned int n)
{
    vQNT_simd->vMulSub (a, b, c, out, n);
}

void vQNT_vMulSub (const double* a, const double* b, const double* c, double* out, unsigned int n)
{
    vQNT_simd->vMulSub (a, b, c, out, n);
}

void vQNT_vMulMul (const float* a, const float* b, const float* c, float* out, unsigned int n)
{
    vQNT_simd->vMulMul (a, b, c, out, n);
}

void vQNT_vMulMul (const double* a, const double* b, const double* c, double* out, unsigned int n)
{
    vQNT_simd->vMulMul (a, b, c, out, n);
}

void vQNT_vMulMulAdd (const float* a, const float* b, const float* c, const float* d, float* out, unsigned int n)
{
    vQNT_simd->vMulMulAdd (a, b, c, d, out, n);
}

void vQNT_vMulMulAdd (const double* a, const double* b, const double* c, const double* d, double* out, unsigned int n)
{
    vQNT_simd->vMulMulAdd (a, b, c, d, out, n);
}

void vQNT_vMulMulSub (const float* a, const float* b, const float* c, const float* d, float* out, unsigned int n)
{
    vQNT_simd->vMulMulSub (a, b, c, d, out, n);
}

void vQNT_vMulMulSub (const double* a, const double* b, const double* c, const double* d, double* out, unsigned int n)
{
    vQNT_simd->vMulMulSub (a, b, c, d, out, n);
}

// a * b - a first (out may be a or b, the routine reads each element before it writes it), then
// the sign flipped in place: so b = 1 gives -0 for every finite a.
void vQNT_vMulOneMinus (const float* a, const float* b, float* out, unsigned int n)
{
    // vDSP_vmsb gives (a * b) - a, and negating it yields a - a * b = a * (1 - b). With a = 2 and
    // b = 0.25: 0.5 - 2 = -1.5, which negates to 1.5.
    vDSP_vmsb (a, 1, b, 1, a, 1, out, 1, n);
    vDSP_vneg (out, 1, out, 1, n);
}

void vQNT_vMulOneMinus (const double* a, const double* b, double* out, unsigned int n)
{
    vDSP_vmsbD (a, 1, b, 1, a, 1, out, 1, n);
    vDSP_vnegD (out, 1, out, 1, n);
}

// vDSP_vsmsa computes a * m + p, which here is 1 - a, so a = 0.25 gives 0.75. The scalars are
// locals because vDSP takes them by address.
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
