// The complex arithmetic methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>ComplexArithmetic.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::zvAdd (float const* aR, float const* aI, float const* bR, float const* bI, float* cR, float* cI,
                            unsigned int count) const
{
    kernels::zvAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNT_SIMD_CLASS::zvAdd (double const* aR, double const* aI, double const* bR, double const* bI, double* cR,
                            double* cI, unsigned int count) const
{
    kernels::zvAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNT_SIMD_CLASS::zvMul (QNTComplex<float> const* a, QNTComplex<float> const* b, QNTComplex<float>* c,
                            unsigned int count) const
{
    kernels::zvMulKernel (a, b, c, count);
}

void QNT_SIMD_CLASS::zvMul (QNTComplex<double> const* a, QNTComplex<double> const* b, QNTComplex<double>* c,
                            unsigned int count) const
{
    kernels::zvMulKernel (a, b, c, count);
}

void QNT_SIMD_CLASS::zvMul (QNTSplitComplex<float> const* A, QNTSplitComplex<float> const* B,
                            QNTSplitComplex<float> const* C, unsigned int count) const
{
    kernels::zvMulKernel (A, B, C, count);
}

void QNT_SIMD_CLASS::zvMul (QNTSplitComplex<double> const* A, QNTSplitComplex<double> const* B,
                            QNTSplitComplex<double> const* C, unsigned int count) const
{
    kernels::zvMulKernel (A, B, C, count);
}

void QNT_SIMD_CLASS::zvMul (QNTSplitComplex<float>* A, QNTSplitComplex<float> const* B, unsigned int count) const
{
    kernels::zvMulKernel (A, B, count);
}

void QNT_SIMD_CLASS::zvMul (QNTSplitComplex<double>* A, QNTSplitComplex<double> const* B, unsigned int count) const
{
    kernels::zvMulKernel (A, B, count);
}

void QNT_SIMD_CLASS::zvMulAdd (QNTComplex<float> const* a, QNTComplex<float> const* b, QNTComplex<float>* c,
                               unsigned int count) const
{
    kernels::zvMulAddKernel (a, b, c, count);
}

void QNT_SIMD_CLASS::zvMulAdd (QNTComplex<double> const* a, QNTComplex<double> const* b, QNTComplex<double>* c,
                               unsigned int count) const
{
    kernels::zvMulAddKernel (a, b, c, count);
}

void QNT_SIMD_CLASS::zvMulAdd (float const* aR, float const* aI, float const* bR, float const* bI, float* cR, float* cI,
                               unsigned int count) const
{
    kernels::zvMulAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNT_SIMD_CLASS::zvMulAdd (double const* aR, double const* aI, double const* bR, double const* bI, double* cR,
                               double* cI, unsigned int count) const
{
    kernels::zvMulAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNT_SIMD_CLASS::zvMulAdd2 (float const* xR, float const* xI, float const* yR, float const* yI, float const* hR,
                                float const* hI, float* pR, float* pI, float* qR, float* qI, unsigned int count) const
{
    kernels::zvMulAdd2Kernel (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}

void QNT_SIMD_CLASS::zvMulAdd2 (double const* xR, double const* xI, double const* yR, double const* yI,
                                double const* hR, double const* hI, double* pR, double* pI, double* qR, double* qI,
                                unsigned int count) const
{
    kernels::zvMulAdd2Kernel (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}
