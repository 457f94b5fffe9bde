// AVX-512F: The split sum, the in-place split product and the split multiply-accumulates run on 512-bit
// vectors. The others are the AVX2+FMA class's methods, called on a stack object (no state): the same code
// and bits as there.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"

namespace qnt_avx512f
{
#include "vector/kernels/complex/ComplexArithmeticKernels.inl"
#include "vector/fma/FusedComplexArithmeticKernels.inl"

// The body and the tail round in different orders, so where the tail starts is part of the result:
// at a multiple of 16 elements for both types (one float vector, two double vectors a step).
template <bool aligned, typename T>
inline void wideZvMulAddSplitPath (const T* aR, const T* aI, const T* bR, const T* bI, T* sR, T* sI, unsigned int count)
{
    using L = Lanes<T>;
    // n is count rounded down to a multiple of 16: for count 37, n is 32, so floats take two
    // vector steps (i = 0, 16) and doubles four (i = 0, 8, 16, 24), and the last 5 elements go to
    // the scalar tail.
    constexpr unsigned int block = 16;
    const unsigned int n = count - count % block;
    unsigned int i = 0;
    // The step is the lane count, not the block; since 16 is a multiple of both 16 and 8, i lands
    // exactly on n.
    for (; i < n; i += L::count)
    {
        // sR and sI are accumulators: loaded, updated by the body, then stored back, so each
        // element is read and written once per call.
        auto sr = loadAs<aligned> (sR + i);
        auto si = loadAs<aligned> (sI + i);
        // loadAs picks the aligned or unaligned load from the template flag, so the choice is
        // fixed at compile time rather than tested inside the loop.
        fusedSplitMulAddBody (loadAs<aligned> (aR + i), loadAs<aligned> (aI + i), loadAs<aligned> (bR + i),
                              loadAs<aligned> (bI + i), sr, si);
        storeAs<aligned> (sR + i, sr);
        storeAs<aligned> (sI + i, si);
    }
    // The tail resumes at i = n; a count below 16 skips the vector loop and runs wholly here, and
    // a count of 0 runs neither loop.
    for (; i < count; ++i)
    {
        // Copies into locals so the tail, which updates sr and si, writes back once per element.
        T sr = sR[i], si = sI[i];
        fusedSplitMulAddTail (aR[i], aI[i], bR[i], bI[i], sr, si);
        sR[i] = sr;
        sI[i] = si;
    }
}

template <typename T>
inline void wideZvMulAddKernel (const T* aR, const T* aI, const T* bR, const T* bI, T* sR, T* sI, unsigned int count)
{
    // The aligned path needs all six pointers on 64-byte boundaries; one misaligned pointer sends
    // every access to the unaligned form, and both paths share the same body, tail and tail start.
    if (isAligned (aR) && isAligned (aI) && isAligned (bR) && isAligned (bI) && isAligned (sR) && isAligned (sI))
        wideZvMulAddSplitPath<true> (aR, aI, bR, bI, sR, sI, count);
    else
        wideZvMulAddSplitPath<false> (aR, aI, bR, bI, sR, sI, count);
}
} // namespace qnt_avx512f

namespace kernels = qnt_avx512f;

// The split sums run on the 512-bit zvAddKernel for both types.
void QNTAVX512F::zvAdd (float const* aR, float const* aI, float const* bR, float const* bI, float* cR, float* cI,
                        unsigned int count) const
{
    kernels::zvAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNTAVX512F::zvAdd (double const* aR, double const* aI, double const* bR, double const* bI, double* cR, double* cI,
                        unsigned int count) const
{
    kernels::zvAddKernel (aR, aI, bR, bI, cR, cI, count);
}

// Interleaved QNTComplex products and the three-operand split product stay on a QNTAVX2FMA
// temporary.
void QNTAVX512F::zvMul (QNTComplex<float> const* a, QNTComplex<float> const* b, QNTComplex<float>* c,
                        unsigned int count) const
{
    QNTAVX2FMA().zvMul (a, b, c, count);
}

void QNTAVX512F::zvMul (QNTComplex<double> const* a, QNTComplex<double> const* b, QNTComplex<double>* c,
                        unsigned int count) const
{
    QNTAVX2FMA().zvMul (a, b, c, count);
}

void QNTAVX512F::zvMul (QNTSplitComplex<float> const* A, QNTSplitComplex<float> const* B,
                        QNTSplitComplex<float> const* C, unsigned int count) const
{
    QNTAVX2FMA().zvMul (A, B, C, count);
}

void QNTAVX512F::zvMul (QNTSplitComplex<double> const* A, QNTSplitComplex<double> const* B,
                        QNTSplitComplex<double> const* C, unsigned int count) const
{
    QNTAVX2FMA().zvMul (A, B, C, count);
}

// The in-place split product writes into A, which is why A alone is not const, and runs the
// 512-bit fusedZvMulKernel.
void QNTAVX512F::zvMul (QNTSplitComplex<float>* A, QNTSplitComplex<float> const* B, unsigned int count) const
{
    kernels::fusedZvMulKernel (A, B, count);
}

void QNTAVX512F::zvMul (QNTSplitComplex<double>* A, QNTSplitComplex<double> const* B, unsigned int count) const
{
    kernels::fusedZvMulKernel (A, B, count);
}

void QNTAVX512F::zvMulAdd (QNTComplex<float> const* a, QNTComplex<float> const* b, QNTComplex<float>* c,
                           unsigned int count) const
{
    QNTAVX2FMA().zvMulAdd (a, b, c, count);
}

void QNTAVX512F::zvMulAdd (QNTComplex<double> const* a, QNTComplex<double> const* b, QNTComplex<double>* c,
                           unsigned int count) const
{
    QNTAVX2FMA().zvMulAdd (a, b, c, count);
}

// cR and cI are the accumulators of wideZvMulAddKernel, so the split multiply-accumulate reads and
// rewrites them in place.
void QNTAVX512F::zvMulAdd (float const* aR, float const* aI, float const* bR, float const* bI, float* cR, float* cI,
                           unsigned int count) const
{
    kernels::wideZvMulAddKernel (aR, aI, bR, bI, cR, cI, count);
}

void QNTAVX512F::zvMulAdd (double const* aR, double const* aI, double const* bR, double const* bI, double* cR,
                           double* cI, unsigned int count) const
{
    kernels::wideZvMulAddKernel (aR, aI, bR, bI, cR, cI, count);
}

// Both pairs of outputs, p and q, come from the one fusedZvMulAdd2Kernel call over the same count.
void QNTAVX512F::zvMulAdd2 (float const* xR, float const* xI, float const* yR, float const* yI, float const* hR,
                            float const* hI, float* pR, float* pI, float* qR, float* qI, unsigned int count) const
{
    kernels::fusedZvMulAdd2Kernel (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}

void QNTAVX512F::zvMulAdd2 (double const* xR, double const* xI, double const* yR, double const* yI, double const* hR,
                            double const* hI, double* pR, double* pI, double* qR, double* qI, unsigned int count) const
{
    kernels::fusedZvMulAdd2Kernel (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
}
