// The element-wise arithmetic methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>Arithmetic.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vAdd (float const* a, float* b, unsigned int n) const { kernels::vAddKernel (a, b, b, n); }
void QNT_SIMD_CLASS::vAdd (double const* a, double* b, unsigned int n) const { kernels::vAddKernel (a, b, b, n); }

void QNT_SIMD_CLASS::vAdd (float const* a, float const* b, float* out, unsigned int n) const
{
    kernels::vAddKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vAdd (double const* a, double const* b, double* out, unsigned int n) const
{
    kernels::vAddKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vSub (float const* a, float const* b, float* out, unsigned int n) const
{
    kernels::vSubKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vSub (double const* a, double const* b, double* out, unsigned int n) const
{
    kernels::vSubKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vMul (float const* a, float* b, unsigned int n) const { kernels::vMulKernel (a, b, b, n); }
void QNT_SIMD_CLASS::vMul (double const* a, double* b, unsigned int n) const { kernels::vMulKernel (a, b, b, n); }

void QNT_SIMD_CLASS::vMul (float const* a, float const* b, float* out, unsigned int n) const
{
    kernels::vMulKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vMul (double const* a, double const* b, double* out, unsigned int n) const
{
    kernels::vMulKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vMul (int const* a, float const* b, int* out, unsigned int n) const
{
    kernels::vMulIntKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vMul (int const* a, double const* b, int* out, unsigned int n) const
{
    kernels::vMulIntKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vDiv (float const* a, float const* b, float* out, unsigned int n) const
{
    kernels::vDivKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vDiv (double const* a, double const* b, double* out, unsigned int n) const
{
    kernels::vDivKernel (a, b, out, n);
}

void QNT_SIMD_CLASS::vNeg (float const* a, float* out, unsigned int n) const { kernels::vNegKernel (a, out, n); }
void QNT_SIMD_CLASS::vNeg (double const* a, double* out, unsigned int n) const { kernels::vNegKernel (a, out, n); }
void QNT_SIMD_CLASS::vAbs (float const* a, float* out, unsigned int n) const { kernels::vAbsKernel (a, out, n); }
void QNT_SIMD_CLASS::vAbs (double const* a, double* out, unsigned int n) const { kernels::vAbsKernel (a, out, n); }
void QNT_SIMD_CLASS::vRec (float const* a, float* out, unsigned int n) const { kernels::vRecKernel (a, out, n); }
void QNT_SIMD_CLASS::vRec (double const* a, double* out, unsigned int n) const { kernels::vRecKernel (a, out, n); }
void QNT_SIMD_CLASS::vSq (float* a, unsigned int n) const { kernels::vSqKernel (a, a, n); }
void QNT_SIMD_CLASS::vSq (double* a, unsigned int n) const { kernels::vSqKernel (a, a, n); }
void QNT_SIMD_CLASS::vSq (float const* a, float* out, unsigned int n) const { kernels::vSqKernel (a, out, n); }
void QNT_SIMD_CLASS::vSq (double const* a, double* out, unsigned int n) const { kernels::vSqKernel (a, out, n); }
