// The multiply-add methods of the fused classes: the sum- and difference-products and the triple
// product are the shared kernels, the rest are fused. Included at the end of QNT<Class>MultiplyAdd.cpp
// after `#define QNT_SIMD_CLASS <the class>` and `namespace kernels = <its namespace>;`. Includes nothing.

void QNT_SIMD_CLASS::vAddMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::vAddMulKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vAddMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::vAddMulKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vSubMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::vSubMulKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vSubMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::vSubMulKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::vMulMulKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::vMulMulKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulAdd (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::fusedMulAddKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulAdd (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::fusedMulAddKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulSub (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::fusedMulSubKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulSub (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::fusedMulSubKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulMulAdd (float const* a, float const* b, float const* c, float const* d, float* out,
                                 unsigned int n) const
{
    kernels::fusedMulMulAddKernel (a, b, c, d, out, n);
}

void QNT_SIMD_CLASS::vMulMulAdd (double const* a, double const* b, double const* c, double const* d, double* out,
                                 unsigned int n) const
{
    kernels::fusedMulMulAddKernel (a, b, c, d, out, n);
}

void QNT_SIMD_CLASS::vMulMulSub (float const* a, float const* b, float const* c, float const* d, float* out,
                                 unsigned int n) const
{
    kernels::fusedMulMulSubKernel (a, b, c, d, out, n);
}

void QNT_SIMD_CLASS::vMulMulSub (double const* a, double const* b, double const* c, double const* d, double* out,
                                 unsigned int n) const
{
    kernels::fusedMulMulSubKernel (a, b, c, d, out, n);
}
