// The scalar-vector arithmetic methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>ScalarVector.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::svDiv (float s, float const* a, float* out, unsigned int n) const
{
    kernels::svDivKernel (s, a, out, n);
}

void QNT_SIMD_CLASS::svDiv (double s, double const* a, double* out, unsigned int n) const
{
    kernels::svDivKernel (s, a, out, n);
}

void QNT_SIMD_CLASS::vsDiv (float const* a, float s, float* out, unsigned int n) const
{
    kernels::vsDivKernel (a, s, out, n);
}

void QNT_SIMD_CLASS::vsDiv (double const* a, double s, double* out, unsigned int n) const
{
    kernels::vsDivKernel (a, s, out, n);
}

void QNT_SIMD_CLASS::vsAdd (float const* a, float s, float* out, unsigned int n) const
{
    kernels::vsAddKernel (a, s, out, n);
}

void QNT_SIMD_CLASS::vsAdd (double const* a, double s, double* out, unsigned int n) const
{
    kernels::vsAddKernel (a, s, out, n);
}

void QNT_SIMD_CLASS::vsAdd (int const* a, int s, int* out, unsigned int n) const
{
    kernels::vsAddIntKernel (a, s, out, n);
}

void QNT_SIMD_CLASS::vsMul (float const* a, float s, float* out, unsigned int n) const
{
    kernels::vsMulKernel (a, s, out, n);
}

void QNT_SIMD_CLASS::vsMul (double const* a, double s, double* out, unsigned int n) const
{
    kernels::vsMulKernel (a, s, out, n);
}

void QNT_SIMD_CLASS::vsMul (int const* a, int s, int* out, unsigned int n) const
{
    kernels::vsMulIntKernel (a, s, out, n);
}

void QNT_SIMD_CLASS::vsMulAdd (float const* a, float s, float const* b, float* out, unsigned int n) const
{
    kernels::vsMulAddKernel (a, s, b, out, n);
}

void QNT_SIMD_CLASS::vsMulAdd (double const* a, double s, double const* b, double* out, unsigned int n) const
{
    kernels::vsMulAddKernel (a, s, b, out, n);
}

void QNT_SIMD_CLASS::vsMulsAdd (float const* a, float s, float t, float* out, unsigned int n) const
{
    kernels::vsMulsAddKernel (a, s, t, out, n);
}

void QNT_SIMD_CLASS::vsMulsAdd (double const* a, double s, double t, double* out, unsigned int n) const
{
    kernels::vsMulsAddKernel (a, s, t, out, n);
}

void QNT_SIMD_CLASS::vsMulsMulAdd (float const* a, float s, float const* b, float t, float* out, unsigned int n) const
{
    kernels::vsMulsMulAddKernel (a, s, b, t, out, n);
}

void QNT_SIMD_CLASS::vsMulsMulAdd (double const* a, double s, double const* b, double t, double* out,
                                   unsigned int n) const
{
    kernels::vsMulsMulAddKernel (a, s, b, t, out, n);
}

void QNT_SIMD_CLASS::vSubsMul (float const* a, float const* b, float s, float* out, unsigned int n) const
{
    kernels::vSubsMulKernel (a, b, s, out, n);
}

void QNT_SIMD_CLASS::vSubsMul (double const* a, double const* b, double s, double* out, unsigned int n) const
{
    kernels::vSubsMulKernel (a, b, s, out, n);
}
