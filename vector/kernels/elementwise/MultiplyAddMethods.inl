// The multiply-add methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>MultiplyAdd.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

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

void QNT_SIMD_CLASS::vMulAdd (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::vMulAddKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulAdd (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::vMulAddKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulSub (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::vMulSubKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulSub (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::vMulSubKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulMul (float const* a, float const* b, float const* c, float* out, unsigned int n) const
{
    kernels::vMulMulKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulMul (double const* a, double const* b, double const* c, double* out, unsigned int n) const
{
    kernels::vMulMulKernel (a, b, c, out, n);
}

void QNT_SIMD_CLASS::vMulMulAdd (float const* a, float const* b, float const* c, float const* d, float* out,
                                 unsigned int n) const
{
    kernels::vMulMulAddKernel (a, b, c, d, out, n);
}

void QNT_SIMD_CLASS::vMulMulAdd (double const* a, double const* b, double const* c, double const* d, double* out,
                                 unsigned int n) const
{
    kernels::vMulMulAddKernel (a, b, c, d, out, n);
}

void QNT_SIMD_CLASS::vMulMulSub (float const* a, float const* b, float const* c, float const* d, float* out,
                                 unsigned int n) const
{
    kernels::vMulMulSubKernel (a, b, c, d, out, n);
}

void QNT_SIMD_CLASS::vMulMulSub (double const* a, double const* b, double const* c, double const* d, double* out,
                                 unsigned int n) const
{
    kernels::vMulMulSubKernel (a, b, c, d, out, n);
}
