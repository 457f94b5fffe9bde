#pragma once

// Front end of the complex arithmetic: float and double overloads of one name each. Counts are
// complex elements. Most forward to the process-wide vector object; the float split products and
// the magnitudes go through our Accelerate layer. No operand is ever conjugated. An output may be
// the very same array as an input (zvMulAdd2: see there). Any thread; the vector holder must be
// filled.
//
// Packed flag: set it when the arrays hold the packed spectrum of a real transform, whose element 0
// carries two real values (the zero-frequency value in its real part, the half-sampling-rate value
// in its imaginary part). Element 0 is then multiplied and accumulated part by part, as two real
// numbers, instead of as one complex number; the other elements as usual. With count 0 nothing is
// read or written, flag or not.

#include "vector/QNTComplex.h"

/** c = a + b. */
void vQNT_zvAdd (const float* aR, const float* aI, const float* bR, const float* bI, float* cR, float* cI,
                 unsigned int count);
void vQNT_zvAdd (const double* aR, const double* aI, const double* bR, const double* bI, double* cR, double* cI,
                 unsigned int count);

/** c = a * b on interleaved arrays. */
void vQNT_zvMul (const QNTComplex<float>* a, const QNTComplex<float>* b, QNTComplex<float>* c, unsigned int count);
void vQNT_zvMul (const QNTComplex<double>* a, const QNTComplex<double>* b, QNTComplex<double>* c, unsigned int count);

/** C = A * B, into the arrays that C names. */
void vQNT_zvMul (const QNTSplitComplex<float>* A, const QNTSplitComplex<float>* B, const QNTSplitComplex<float>* C,
                 unsigned int count);
void vQNT_zvMul (const QNTSplitComplex<double>* A, const QNTSplitComplex<double>* B, const QNTSplitComplex<double>* C,
                 unsigned int count);

/** A = A * B, in place. */
void vQNT_zvMul (QNTSplitComplex<float>* A, const QNTSplitComplex<float>* B, unsigned int count);
void vQNT_zvMul (QNTSplitComplex<double>* A, const QNTSplitComplex<double>* B, unsigned int count);

/** c = a * b on split arrays given one by one. */
void vQNT_zvMul (const float* aR, const float* aI, const float* bR, const float* bI, float* cR, float* cI,
                 unsigned int count);
void vQNT_zvMul (const double* aR, const double* aI, const double* bR, const double* bI, double* cR, double* cI,
                 unsigned int count);

/** c = c + a * b on interleaved arrays. */
void vQNT_zvMulAdd (const QNTComplex<float>* a, const QNTComplex<float>* b, QNTComplex<float>* c, unsigned int count);
void vQNT_zvMulAdd (const QNTComplex<double>* a, const QNTComplex<double>* b, QNTComplex<double>* c,
                    unsigned int count);

/** c = c + a * b on split arrays, with element 0 as two real values when packed is set. */
void vQNT_zvMulAdd (const float* aR, const float* aI, const float* bR, const float* bI, float* cR, float* cI,
                    unsigned int count, bool packed);
void vQNT_zvMulAdd (const double* aR, const double* aI, const double* bR, const double* bI, double* cR, double* cI,
                    unsigned int count, bool packed);

/** The same on the arrays that A, B and C name. */
void vQNT_zvMulAdd (const QNTSplitComplex<float>* A, const QNTSplitComplex<float>* B, QNTSplitComplex<float>* C,
                    unsigned int count, bool packed);
void vQNT_zvMulAdd (const QNTSplitComplex<double>* A, const QNTSplitComplex<double>* B, QNTSplitComplex<double>* C,
                    unsigned int count, bool packed);

/** p = p + x * h and q = q + y * h in one pass, with element 0 as two real values when packed is
    set. p and q are four different arrays, and p's arrays are none of y's and h's.
*/
void vQNT_zvMulAdd2 (const float* xR, const float* xI, const float* yR, const float* yI, const float* hR,
                     const float* hI, float* pR, float* pI, float* qR, float* qI, unsigned int count, bool packed);
void vQNT_zvMulAdd2 (const double* xR, const double* xI, const double* yR, const double* yI, const double* hR,
                     const double* hI, double* pR, double* pI, double* qR, double* qI, unsigned int count, bool packed);

/** out[k] = |a[k]| = sqrt (aR[k]^2 + aI[k]^2). */
void vQNT_zvAbs (const float* aR, const float* aI, float* out, unsigned int count);
void vQNT_zvAbs (const double* aR, const double* aI, double* out, unsigned int count);
