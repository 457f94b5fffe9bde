/*
 * Defines the front end's complex products, multiply-accumulates and magnitudes on split float and
 * double arrays. The float split products and both magnitudes call Accelerate routines through
 * descriptors built from the caller's pointers. The double products and every multiply-accumulate
 * go to the vector object vQNT_simd. The packed helpers wrap its kernels: they save the element-0
 * terms first and correct element 0 afterwards.
 */
#include "vQNT_ComplexArithmetic.h"

#include "platform/accelerate/vDSPComplex.h"
#include "vector/QNTSIMDChoice.h"

// This is set before the include that follows, which uses it to choose the ComplexArithmetic group
// for this front end.
#define QNT_SIMD_FORWARDS_ComplexArithmetic QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

namespace
{
// The Accelerate routines take their own split descriptor (the same two pointers) and, having no
// const form, read the input arrays through non-const pointers without writing them.
vDSPSplitComplex toAccelerate (const QNTSplitComplex<float>* s) { return {s->realp, s->imagp}; }
vDSPSplitComplex toAccelerate (const float* re, const float* im)
{
    return {const_cast<float*> (re), const_cast<float*> (im)};
}

/** vDSP_zvmul's flag for the plain product A * B. A 0 here once selected the conjugate form, so the
    float overloads disagreed with the double ones; both now compute A * B.
*/
constexpr int plainProduct = 1;

// Computes c += a * b with the vector object's kernel and, when packed, treats element 0 as two
// real products. Example: aR 2, aI 3, bR 5, bI 7, c 0 gives p = s = 21. The kernel leaves cR at
// -11 and cI at 29. The correction then gives cR = 21 + -11 = 10 = 2*5 and cI = 21 = 3*7.
template <typename T>
void mulAddPacked (const T* aR, const T* aI, const T* bR, const T* bI, T* cR, T* cI, unsigned int count, bool packed)
{
    // Count 0 returns before element 0 is read, so an empty call touches nothing even when packed.
    if (!packed || count == 0)
    {
        vQNT_simd->zvMulAdd (aR, aI, bR, bI, cR, cI, count);
        return;
    }
    // Element 0 holds two real values: the kernel's complex result for it is corrected so the
    // imaginary part accumulates aI[0] bI[0] and the real part gets aR[0] bR[0] back.
    const T p = aI[0] * bI[0];
    // p and s are taken before the kernel runs because it overwrites cI[0], and an output may
    // share an array with an input.
    const T s = cI[0] + p;
    vQNT_simd->zvMulAdd (aR, aI, bR, bI, cR, cI, count);
    // This adds back the -aI[0] bI[0] that the complex product put into the real part.
    cR[0] = p + cR[0];
    cI[0] = s;
}

// Two-output form of mulAddPacked: p += x * h and q += y * h, with the same element-0 correction
// applied to each.
template <typename T>
void mulAdd2Packed (const T* xR, const T* xI, const T* yR, const T* yI, const T* hR, const T* hI, T* pR, T* pI, T* qR,
                    T* qI, unsigned int count, bool packed)
{
    if (!packed || count == 0)
    {
        vQNT_simd->zvMulAdd2 (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
        return;
    }
    // Both products are saved before the kernel writes p and q.
    const T p1 = xI[0] * hI[0];
    const T p2 = hI[0] * yI[0];
    const T s1 = pI[0] + p1;
    const T s2 = qI[0] + p2;
    vQNT_simd->zvMulAdd2 (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count);
    // Each real part gets its saved product back, and each imaginary part becomes its old value
    // plus that product.
    pR[0] = p1 + pR[0];
    pI[0] = s1;
    qR[0] = p2 + qR[0];
    qI[0] = s2;
}
} // namespace

void vQNT_zvMul (const QNTSplitComplex<float>* A, const QNTSplitComplex<float>* B, const QNTSplitComplex<float>* C,
                 unsigned int count)
{
    const auto a = toAccelerate (A);
    const auto b = toAccelerate (B);
    const auto c = toAccelerate (C);
    // Strides are 1 on all three; count is in complex elements.
    vDSP_zvmul (&a, 1, &b, 1, &c, 1, count, plainProduct);
}

void vQNT_zvMul (const float* aR, const float* aI, const float* bR, const float* bI, float* cR, float* cI,
                 unsigned int count)
{
    const auto a = toAccelerate (aR, aI);
    const auto b = toAccelerate (bR, bI);
    const vDSPSplitComplex c{cR, cI};
    vDSP_zvmul (&a, 1, &b, 1, &c, 1, count, plainProduct);
}

void vQNT_zvMul (const double* aR, const double* aI, const double* bR, const double* bI, double* cR, double* cI,
                 unsigned int count)
{
    // Double split products go to the vector object instead of Accelerate; the casts fit its split
    // type's non-const pointer fields.
    const QNTSplitComplex<double> a{const_cast<double*> (aR), const_cast<double*> (aI)};
    const QNTSplitComplex<double> b{const_cast<double*> (bR), const_cast<double*> (bI)};
    const QNTSplitComplex<double> c{cR, cI};
    vQNT_simd->zvMul (&a, &b, &c, count);
}

void vQNT_zvMulAdd (const float* aR, const float* aI, const float* bR, const float* bI, float* cR, float* cI,
                    unsigned int count, bool packed)
{
    mulAddPacked (aR, aI, bR, bI, cR, cI, count, packed);
}

void vQNT_zvMulAdd (const double* aR, const double* aI, const double* bR, const double* bI, double* cR, double* cI,
                    unsigned int count, bool packed)
{
    mulAddPacked (aR, aI, bR, bI, cR, cI, count, packed);
}

void vQNT_zvMulAdd (const QNTSplitComplex<float>* A, const QNTSplitComplex<float>* B, QNTSplitComplex<float>* C,
                    unsigned int count, bool packed)
{
    mulAddPacked<float> (A->realp, A->imagp, B->realp, B->imagp, C->realp, C->imagp, count, packed);
}

void vQNT_zvMulAdd (const QNTSplitComplex<double>* A, const QNTSplitComplex<double>* B, QNTSplitComplex<double>* C,
                    unsigned int count, bool packed)
{
    mulAddPacked<double> (A->realp, A->imagp, B->realp, B->imagp, C->realp, C->imagp, count, packed);
}

void vQNT_zvMulAdd2 (const float* xR, const float* xI, const float* yR, const float* yI, const float* hR,
                     const float* hI, float* pR, float* pI, float* qR, float* qI, unsigned int count, bool packed)
{
    mulAdd2Packed (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count, packed);
}

void vQNT_zvMulAdd2 (const double* xR, const double* xI, const double* yR, const double* yI, const double* hR,
                     const double* hI, double* pR, double* pI, double* qR, double* qI, unsigned int count, bool packed)
{
    mulAdd2Packed (xR, xI, yR, yI, hR, hI, pR, pI, qR, qI, count, packed);
}

void vQNT_zvAbs (const float* aR, const float* aI, float* out, unsigned int count)
{
    const auto a = toAccelerate (aR, aI);
    vDSP_zvabs (&a, 1, out, 1, count);
}

void vQNT_zvAbs (const double* aR, const double* aI, double* out, unsigned int count)
{
    const vDSPSplitComplexD a{const_cast<double*> (aR), const_cast<double*> (aI)};
    vDSP_zvabsD (&a, 1, out, 1, count);
}
