// AVX-512F: Complex arithmetic. The split sum, the in-place split product and the split
// multiply-accumulates run on 512-bit vectors; the interleaved forms and the three-array product are
// the fused classes' 256-bit kernels.
#define QNT_FMA_NAMESPACE qnt_avx512f_ymm

#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"
#include "vector/fma/FMALanes.h"

namespace qnt_avx512f_ymm
{
#include "vector/kernels/ComplexArithmeticKernels.inl"
#include "vector/fma/FusedComplexArithmeticKernels.inl"
} // namespace qnt_avx512f_ymm

namespace qnt_avx512f
{
#include "vector/kernels/ComplexArithmeticKernels.inl"
#include "vector/fma/FusedComplexArithmeticKernels.inl"

// The body and the tail round in different orders, so where the tail starts is part of the result:
// at a multiple of 16 elements for both types (one float vector, two double vectors a step).
template <bool aligned, typename T>
inline void wideZvMulAddSplitPath (const T* aR, const T* aI, const T* bR, const T* bI, T* sR, T* sI, unsigned int count)
{
    using L = Lanes<T>;
    constexpr unsigned int block = 16;
    const unsigned int n = count - count % block;
    unsigned int i = 0;
    for (; i < n; i += L::count)
    {
        auto sr = loadAs<aligned> (sR + i);
        auto si = loadAs<aligned> (sI + i);
        fusedSplitMulAddBody (loadAs<aligned> (aR + i), loadAs<aligned> (aI + i), loadAs<aligned> (bR + i),
                              loadAs<aligned> (bI + i), sr, si);
        storeAs<aligned> (sR + i, sr);
        storeAs<aligned> (sI + i, si);
    }
    for (; i < count; ++i)
    {
        T sr = sR[i], si = sI[i];
        fusedSplitMulAddTail (aR[i], aI[i], bR[i], bI[i], sr, si);
        sR[i] = sr;
        sI[i] = si;
    }
}

template <typename T>
inline void wideZvMulAddKernel (const T* aR, const T* aI, const T* bR, const T* bI, T* sR, T* sI, unsigned int count)
{
    if (isAligned (aR) && isAligned (aI) && isAligned (bR) && isAligned (bI) && isAligned (sR) && isAligned (sI))
        wideZvMulAddSplitPath<true> (aR, aI, bR, bI, sR, sI, count);
    else
        wideZvMulAddSplitPath<false> (aR, aI, bR, bI, sR, sI, count);
}
} // namespace qnt_avx512f

namespace qnt_avx512f_complex
{
using namespace qnt_avx512f_ymm;
using qnt_avx512f::zvAddKernel;
using qnt_avx512f::fusedZvMulAdd2Kernel;

template <typename T> inline void fusedZvMulKernel (QNTSplitComplex<T>* A, const QNTSplitComplex<T>* B, unsigned int count)
{
    qnt_avx512f::fusedZvMulKernel (A, B, count);
}

template <typename T>
inline void fusedZvMulKernel (const QNTSplitComplex<T>* A, const QNTSplitComplex<T>* B, const QNTSplitComplex<T>* C,
                              unsigned int count)
{
    qnt_avx512f_ymm::fusedZvMulKernel (A, B, C, count);
}

template <typename T> inline void fusedZvMulKernel (const QNTComplex<T>* a, const QNTComplex<T>* b, QNTComplex<T>* c, unsigned int count)
{
    qnt_avx512f_ymm::fusedZvMulKernel (a, b, c, count);
}

template <typename T> inline void fusedZvMulAddKernel (const QNTComplex<T>* a, const QNTComplex<T>* b, QNTComplex<T>* c, unsigned int count)
{
    qnt_avx512f_ymm::fusedZvMulAddKernel (a, b, c, count);
}

template <typename T>
inline void fusedZvMulAddKernel (const T* aR, const T* aI, const T* bR, const T* bI, T* sR, T* sI, unsigned int count)
{
    qnt_avx512f::wideZvMulAddKernel (aR, aI, bR, bI, sR, sI, count);
}
} // namespace qnt_avx512f_complex

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f_complex;
#include "vector/fma/FusedComplexArithmeticMethods.inl"
