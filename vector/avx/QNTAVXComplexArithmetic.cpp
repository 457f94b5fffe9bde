// Complex sums, products and multiply-accumulates on the AVX implementation. The kernels are
// shared templates, instantiated here inside qnt_avx so that code compiled for this instruction set
// stays with it.

#include "QNTAVX.h"
#include "AVXLanes.h"

namespace qnt_avx
{
#include "../kernels/ComplexArithmeticKernels.inl"
} // namespace qnt_avx

// In split form the real and imaginary parts travel in separate arrays: (1+2i) + (3+4i) gives cR =
// 4 and cI = 6.
void QNTAVX::zvAdd (float const* aR, float const* aI, float const* bR, float const* bI, float* cR, float* cI, unsigned int count) const
{
    qnt_avx::zvAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNTAVX::zvAdd (double const* aR, double const* aI, double const* bR, double const* bI, double* cR, double* cI, unsigned int count) const
{
    qnt_avx::zvAddKernel (aR, aI, bR, bI, cR, cI, count);
}

// In the interleaved product each QNTComplex is one element: (1+2i)(3+4i) = (3-8) + (4+6)i, so re
// = -5 and im = 10, with each multiply and add rounded separately on this class.
void QNTAVX::zvMul (QNTComplex<float> const* a, QNTComplex<float> const* b, QNTComplex<float>* c, unsigned int count) const
{
    qnt_avx::zvMulKernel (a, b, c, count);
}

void QNTAVX::zvMul (QNTComplex<double> const* a, QNTComplex<double> const* b, QNTComplex<double>* c, unsigned int count) const
{
    qnt_avx::zvMulKernel (a, b, c, count);
}

// C is a pointer to a const descriptor, but only its realp and imagp pointers are const, not the
// arrays they point to, so those arrays stay writable.
void QNTAVX::zvMul (QNTSplitComplex<float> const* A, QNTSplitComplex<float> const* B, QNTSplitComplex<float> const* C, unsigned int count) const
{
    qnt_avx::zvMulKernel (A, B, C, count);
}

void QNTAVX::zvMul (QNTSplitComplex<double> const* A, QNTSplitComplex<double> const* B, QNTSplitComplex<double> const* C, unsigned int count) const
{
    qnt_avx::zvMulKernel (A, B, C, count);
}

// A is the only non-const descriptor here, so it serves as both the first factor and the place
// that can receive the product.
void QNTAVX::zvMul (QNTSplitComplex<float>* A, QNTSplitComplex<float> const* B, unsigned int count) const
{
    qnt_avx::zvMulKernel (A, B, count);
}

void QNTAVX::zvMul (QNTSplitComplex<double>* A, QNTSplitComplex<double> const* B, unsigned int count) const
{
    qnt_avx::zvMulKernel (A, B, count);
}

// c is read as well as written, so what it holds before the call takes part in the result; without
// FMA the product and the sum are rounded apart.
void QNTAVX::zvMulAdd (QNTComplex<float> const* a, QNTComplex<float> const* b, QNTComplex<float>* c, unsigned int count) const
{
    qnt_avx::zvMulAddKernel (a, b, c, count);
}

void QNTAVX::zvMulAdd (QNTComplex<double> const* a, QNTComplex<double> const* b, QNTComplex<double>* c, unsigned int count) const
{
    qnt_avx::zvMulAddKernel (a, b, c, count);
}

void QNTAVX::zvMulAdd (float const* aR, float const* aI, float const* bR, float const* bI, float* cR, float* cI, unsigned int count) const
{
    qnt_avx::zvMulAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNTAVX::zvMulAdd (double const* aR, double const* aI, double const* bR, double const* bI, double* cR, double* cI, unsigned int count) const
{
    qnt_avx::zvMulAddKernel (aR, aI, bR, bI, cR, cI, count);
}

// x, y and h are read-only split arrays, and p and q are the only writable ones, so both
// accumulations draw on the same h.
void QNTAVX::zvMulAdd2 (float const* xR, float const* xI, float const* yR, float const* yI, float const* hR, float const* hI,
                           float* pR, float* pI, float* qR, float* qI, unsigned int count) const
{
    qnt_avx::zvMulAdd2Kernel (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}

void QNTAVX::zvMulAdd2 (double const* xR, double const* xI, double const* yR, double const* yI, double const* hR, double const* hI,
                           double* pR, double* pI, double* qR, double* qI, unsigned int count) const
{
    qnt_avx::zvMulAdd2Kernel (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}
