#pragma once

// Front end of the multiply-add kernels: float and double overloads of one name each, forwarding
// to the process-wide vector object, plus two composites that go through our Accelerate layer.
// Each step rounds by itself in the order shown (never a fused multiply-add). An output may be the
// very same array as any input. Any thread; the vector holder must be filled.

/** out[i] = (a[i] + b[i]) * c[i]. */
void vQNT_vAddMul (const float* a, const float* b, const float* c, float* out, unsigned int n);
void vQNT_vAddMul (const double* a, const double* b, const double* c, double* out, unsigned int n);

/** out[i] = (a[i] - b[i]) * c[i]. */
void vQNT_vSubMul (const float* a, const float* b, const float* c, float* out, unsigned int n);
void vQNT_vSubMul (const double* a, const double* b, const double* c, double* out, unsigned int n);

/** out[i] = (a[i] * b[i]) + c[i]. */
void vQNT_vMulAdd (const float* a, const float* b, const float* c, float* out, unsigned int n);
void vQNT_vMulAdd (const double* a, const double* b, const double* c, double* out, unsigned int n);

/** out[i] = (a[i] * b[i]) - c[i]. */
void vQNT_vMulSub (const float* a, const float* b, const float* c, float* out, unsigned int n);
void vQNT_vMulSub (const double* a, const double* b, const double* c, double* out, unsigned int n);

/** out[i] = (a[i] * b[i]) * c[i]. */
void vQNT_vMulMul (const float* a, const float* b, const float* c, float* out, unsigned int n);
void vQNT_vMulMul (const double* a, const double* b, const double* c, double* out, unsigned int n);

/** out[i] = (a[i] * b[i]) + (c[i] * d[i]). */
void vQNT_vMulMulAdd (const float* a, const float* b, const float* c, const float* d, float* out, unsigned int n);
void vQNT_vMulMulAdd (const double* a, const double* b, const double* c, const double* d, double* out, unsigned int n);

/** out[i] = (a[i] * b[i]) - (c[i] * d[i]). */
void vQNT_vMulMulSub (const float* a, const float* b, const float* c, const float* d, float* out, unsigned int n);
void vQNT_vMulMulSub (const double* a, const double* b, const double* c, const double* d, double* out, unsigned int n);

/** out[i] = -((a[i] * b[i]) - a[i]), that is a[i] * (1 - b[i]) with the product rounded first. */
void vQNT_vMulOneMinus (const float* a, const float* b, float* out, unsigned int n);
void vQNT_vMulOneMinus (const double* a, const double* b, double* out, unsigned int n);

/** out[i] = 1 - a[i], computed as a[i] * -1 + 1. */
void vQNT_vOneMinus (const float* a, float* out, unsigned int n);
void vQNT_vOneMinus (const double* a, double* out, unsigned int n);
