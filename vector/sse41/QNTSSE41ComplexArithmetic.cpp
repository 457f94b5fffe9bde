// Complex sums, products and multiply-accumulates on the SSE41 implementation. The kernels are
// shared templates, instantiated here inside qnt_sse41 so that code compiled for this instruction set
// stays with it.

#include "QNTSSE41.h"
#include "SSE41Lanes.h"

namespace qnt_sse41
{
#include "../kernels/ComplexArithmeticKernels.inl"
} // namespace qnt_sse41

void QNTSSE41::zvAdd (float const* aR, float const* aI, float const* bR, float const* bI, float* cR, float* cI, unsigned int count) const
{
    qnt_sse41::zvAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNTSSE41::zvAdd (double const* aR, double const* aI, double const* bR, double const* bI, double* cR, double* cI, unsigned int count) const
{
    qnt_sse41::zvAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNTSSE41::zvMul (QNTComplex<float> const* a, QNTComplex<float> const* b, QNTComplex<float>* c, unsigned int count) const
{
    qnt_sse41::zvMulKernel (a, b, c, count);
}

void QNTSSE41::zvMul (QNTComplex<double> const* a, QNTComplex<double> const* b, QNTComplex<double>* c, unsigned int count) const
{
    qnt_sse41::zvMulKernel (a, b, c, count);
}

void QNTSSE41::zvMul (QNTSplitComplex<float> const* A, QNTSplitComplex<float> const* B, QNTSplitComplex<float> const* C, unsigned int count) const
{
    qnt_sse41::zvMulKernel (A, B, C, count);
}

void QNTSSE41::zvMul (QNTSplitComplex<double> const* A, QNTSplitComplex<double> const* B, QNTSplitComplex<double> const* C, unsigned int count) const
{
    qnt_sse41::zvMulKernel (A, B, C, count);
}

void QNTSSE41::zvMul (QNTSplitComplex<float>* A, QNTSplitComplex<float> const* B, unsigned int count) const
{
    qnt_sse41::zvMulKernel (A, B, count);
}

void QNTSSE41::zvMul (QNTSplitComplex<double>* A, QNTSplitComplex<double> const* B, unsigned int count) const
{
    qnt_sse41::zvMulKernel (A, B, count);
}

void QNTSSE41::zvMulAdd (QNTComplex<float> const* a, QNTComplex<float> const* b, QNTComplex<float>* c, unsigned int count) const
{
    qnt_sse41::zvMulAddKernel (a, b, c, count);
}

void QNTSSE41::zvMulAdd (QNTComplex<double> const* a, QNTComplex<double> const* b, QNTComplex<double>* c, unsigned int count) const
{
    qnt_sse41::zvMulAddKernel (a, b, c, count);
}

void QNTSSE41::zvMulAdd (float const* aR, float const* aI, float const* bR, float const* bI, float* cR, float* cI, unsigned int count) const
{
    qnt_sse41::zvMulAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNTSSE41::zvMulAdd (double const* aR, double const* aI, double const* bR, double const* bI, double* cR, double* cI, unsigned int count) const
{
    qnt_sse41::zvMulAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNTSSE41::zvMulAdd2 (float const* xR, float const* xI, float const* yR, float const* yI, float const* hR, float const* hI,
                           float* pR, float* pI, float* qR, float* qI, unsigned int count) const
{
    qnt_sse41::zvMulAdd2Kernel (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}

void QNTSSE41::zvMulAdd2 (double const* xR, double const* xI, double const* yR, double const* yI, double const* hR, double const* hI,
                           double* pR, double* pI, double* qR, double* qI, unsigned int count) const
{
    qnt_sse41::zvMulAdd2Kernel (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}
