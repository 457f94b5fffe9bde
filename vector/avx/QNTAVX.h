#pragma once

#include "../QNTSIMD.h"

/** The AVX (256-bit, no AVX2, no FMA) implementation of the vector interface:
    8 float lanes, 4 double lanes, 32-byte alignment. Stateless; every method may run on any thread.
    Its kernels are defined one group per source file (QNTAVX<Group>.cpp), each compiled with this
    instruction set's flags only.
*/
class QNTAVX final : public QNTSIMD
{
public:

    // biquad cascade
    void vBiquadProcess (double*, unsigned int, double const*, double*, unsigned int) const override;
    void vBiquadProcess (float*, unsigned int, float const*, float*, unsigned int) const override;

    // queries and floating-point control
    int getAlignment () const override;
    bool getIsAligned (float const*) const override;
    bool getIsAligned (double const*) const override;
    unsigned int getNumParallel (float const*) const override;
    unsigned int getNumParallel (double const*) const override;

    // reductions and statistics
    void mean (float const*, float*, unsigned int) const override;
    void mean (double const*, double*, unsigned int) const override;
    void meanSq (float const*, float*, unsigned int) const override;
    void meanSq (double const*, double*, unsigned int) const override;
    void sumSq (float const*, float*, unsigned int) const override;
    void sumSq (double const*, double*, unsigned int) const override;

    // scalar-vector arithmetic
    void svDiv (float, float const*, float*, unsigned int) const override;
    void svDiv (double, double const*, double*, unsigned int) const override;

    // element-wise arithmetic
    void vAbs (float const*, float*, unsigned int) const override;
    void vAbs (double const*, double*, unsigned int) const override;
    void vAdd (float const*, float*, unsigned int) const override;
    void vAdd (double const*, double*, unsigned int) const override;
    void vAdd (float const*, float const*, float*, unsigned int) const override;
    void vAdd (double const*, double const*, double*, unsigned int) const override;

    // multiply-add
    void vAddMul (float const*, float const*, float const*, float*, unsigned int) const override;
    void vAddMul (double const*, double const*, double const*, double*, unsigned int) const override;

    // complex layout
    void vComplexToReal (float const*, float*, float*, unsigned int) const override;
    void vComplexToReal (double const*, double*, double*, unsigned int) const override;
    void vComplexToReal (QNTComplex<float> const*, float*, float*, unsigned int) const override;
    void vComplexToReal (QNTComplex<double> const*, double*, double*, unsigned int) const override;

    // convolution and decimation
    void vConv (float const*, int, float const*, int, float*, int, unsigned int, unsigned int) const override;
    void vConv (double const*, int, double const*, int, double*, int, unsigned int, unsigned int) const override;

    // sign, triangle, rounding
    void vCopySign (float const*, float const*, float*, unsigned int) const override;
    void vCopySign (double const*, double const*, double*, unsigned int) const override;

    // mid/side matrix and crossfades
    void vCrossfade (float const*, float const*, float const*, float*, unsigned int) const override;
    void vCrossfade (double const*, double const*, double const*, double*, unsigned int) const override;

    // element-wise arithmetic
    void vDiv (float const*, float const*, float*, unsigned int) const override;
    void vDiv (double const*, double const*, double*, unsigned int) const override;

    // reductions and statistics
    void dotProduct (float const*, float const*, float*, unsigned int) const override;
    void dotProduct (double const*, double const*, double*, unsigned int) const override;
    void dotProduct2 (float const*, float const*, float const*, float*, float*, unsigned int) const override;
    void dotProduct2 (double const*, double const*, double const*, double*, double*, unsigned int) const override;

    // queries and floating-point control
    long getDAZFTZMask () const override;
    long getCSR () const override;
    void setCSR (long) const override;
    void setDAZFTZ (bool) const override;

    // clipping and thresholds
    void vClip (float const*, float, float, float*, unsigned int) const override;
    void vClip (double const*, double, double, double*, unsigned int) const override;

    // fill, clear and swap
    void vClr (float*, unsigned int) const override;
    void vClr (double*, unsigned int) const override;

    // convolution and decimation
    void vDownsample (float const*, int, float const*, unsigned int, float*, unsigned int) const override;
    void vDownsample (double const*, int, double const*, unsigned int, double*, unsigned int) const override;
    void vDownsample2 (float const*, float const*, int, float const*, unsigned int, float*, float*, unsigned int) const override;
    void vDownsample2 (double const*, double const*, int, double const*, unsigned int, double*, double*, unsigned int) const override;

    // fill, clear and swap
    void vFill (float*, float, unsigned int) const override;
    void vFill (double*, double, unsigned int) const override;

    // sign, triangle, rounding
    void vFloor (float const*, float*, unsigned int) const override;
    void vFloor (double const*, double*, unsigned int) const override;
    void vFrac (float const*, float*, unsigned int) const override;
    void vFrac (double const*, double*, unsigned int) const override;

    // quadratic interpolation and polynomials
    void vInterpQuad (float const*, float const*, float*, unsigned int) const override;
    void vInterpQuad (double const*, double const*, double*, unsigned int) const override;

    // element-wise extremes
    void vMax (float const*, float const*, float*, unsigned int) const override;
    void vMax (double const*, double const*, double*, unsigned int) const override;
    void vMaxMag (float const*, float const*, float*, unsigned int) const override;
    void vMaxMag (double const*, double const*, double*, unsigned int) const override;

    // mid/side matrix and crossfades
    void vMidSide (float const*, float const*, float*, float*, unsigned int, bool) const override;
    void vMidSide (double const*, double const*, double*, double*, unsigned int, bool) const override;

    // element-wise arithmetic
    void vMul (float const*, float*, unsigned int) const override;
    void vMul (double const*, double*, unsigned int) const override;
    void vMul (float const*, float const*, float*, unsigned int) const override;
    void vMul (double const*, double const*, double*, unsigned int) const override;
    void vMul (int const*, float const*, int*, unsigned int) const override;
    void vMul (int const*, double const*, int*, unsigned int) const override;

    // multiply-add
    void vMulAdd (float const*, float const*, float const*, float*, unsigned int) const override;
    void vMulAdd (double const*, double const*, double const*, double*, unsigned int) const override;
    void vMulMul (float const*, float const*, float const*, float*, unsigned int) const override;
    void vMulMul (double const*, double const*, double const*, double*, unsigned int) const override;
    void vMulMulAdd (float const*, float const*, float const*, float const*, float*, unsigned int) const override;
    void vMulMulAdd (double const*, double const*, double const*, double const*, double*, unsigned int) const override;
    void vMulMulSub (float const*, float const*, float const*, float const*, float*, unsigned int) const override;
    void vMulMulSub (double const*, double const*, double const*, double const*, double*, unsigned int) const override;
    void vMulSub (float const*, float const*, float const*, float*, unsigned int) const override;
    void vMulSub (double const*, double const*, double const*, double*, unsigned int) const override;

    // element-wise arithmetic
    void vNeg (float const*, float*, unsigned int) const override;
    void vNeg (double const*, double*, unsigned int) const override;

    // quadratic interpolation and polynomials
    void vPoly (float const*, float const*, unsigned int, float*, unsigned int) const override;
    void vPoly (double const*, double const*, unsigned int, double*, unsigned int) const override;

    // element-wise arithmetic
    void vRec (float const*, float*, unsigned int) const override;
    void vRec (double const*, double*, unsigned int) const override;

    // scalar-vector arithmetic
    void vsDiv (float const*, float, float*, unsigned int) const override;
    void vsDiv (double const*, double, double*, unsigned int) const override;

    // sign, triangle, rounding
    void vSignSplit (float const*, float*, float*, unsigned int, bool) const override;
    void vSignSplit (double const*, double*, double*, unsigned int, bool) const override;

    // index sorting
    void vSortIndex (float const*, int*, unsigned int, bool) const override;
    void vSortIndex (double const*, int*, unsigned int, bool) const override;

    // element-wise arithmetic
    void vSub (float const*, float const*, float*, unsigned int) const override;
    void vSub (double const*, double const*, double*, unsigned int) const override;

    // scalar-vector arithmetic
    void vsAdd (float const*, float, float*, unsigned int) const override;
    void vsAdd (double const*, double, double*, unsigned int) const override;
    void vsAdd (int const*, int, int*, unsigned int) const override;
    void vsMul (float const*, float, float*, unsigned int) const override;
    void vsMul (double const*, double, double*, unsigned int) const override;
    void vsMul (int const*, int, int*, unsigned int) const override;
    void vsMulAdd (float const*, float, float const*, float*, unsigned int) const override;
    void vsMulAdd (double const*, double, double const*, double*, unsigned int) const override;
    void vsMulsAdd (float const*, float, float, float*, unsigned int) const override;
    void vsMulsAdd (double const*, double, double, double*, unsigned int) const override;
    void vsMulsMulAdd (float const*, float, float const*, float, float*, unsigned int) const override;
    void vsMulsMulAdd (double const*, double, double const*, double, double*, unsigned int) const override;

    // multiply-add
    void vSubMul (float const*, float const*, float const*, float*, unsigned int) const override;
    void vSubMul (double const*, double const*, double const*, double*, unsigned int) const override;

    // scalar-vector arithmetic
    void vSubsMul (float const*, float const*, float, float*, unsigned int) const override;
    void vSubsMul (double const*, double const*, double, double*, unsigned int) const override;

    // element-wise arithmetic
    void vSq (float*, unsigned int) const override;
    void vSq (double*, unsigned int) const override;
    void vSq (float const*, float*, unsigned int) const override;
    void vSq (double const*, double*, unsigned int) const override;

    // fill, clear and swap
    void vSwap (float*, float*, unsigned int) const override;
    void vSwap (double*, double*, unsigned int) const override;

    // table lookup with interpolation
    void vTabi (float const*, float, float, float const*, unsigned int, float*, unsigned int) const override;
    void vTabi (double const*, double, double, double const*, unsigned int, double*, unsigned int) const override;
    void vTabiExtrp (float const*, float, float, float const*, unsigned int, float*, unsigned int) const override;
    void vTabiExtrp (double const*, double, double, double const*, unsigned int, double*, unsigned int) const override;

    // clipping and thresholds
    void vThreshold (float const*, float, float*, unsigned int) const override;
    void vThreshold (double const*, double, double*, unsigned int) const override;
    void vThreshSignedConst (float const*, float, float, float*, unsigned int) const override;
    void vThreshSignedConst (double const*, double, double, double*, unsigned int) const override;
    void vSignedThreshold (float const*, float, float*, unsigned int) const override;
    void vSignedThreshold (double const*, double, double*, unsigned int) const override;

    // sign, triangle, rounding
    void vTri (float const*, float, float, float*, unsigned int) const override;
    void vTri (double const*, double, double, double*, unsigned int) const override;
    void vTriNorm (float const*, float*, unsigned int) const override;
    void vTriNorm (double const*, double*, unsigned int) const override;

    // complex arithmetic
    void zvAdd (float const*, float const*, float const*, float const*, float*, float*, unsigned int) const override;
    void zvAdd (double const*, double const*, double const*, double const*, double*, double*, unsigned int) const override;
    void zvMul (QNTComplex<float> const*, QNTComplex<float> const*, QNTComplex<float>*, unsigned int) const override;
    void zvMul (QNTComplex<double> const*, QNTComplex<double> const*, QNTComplex<double>*, unsigned int) const override;
    void zvMul (QNTSplitComplex<float> const*, QNTSplitComplex<float> const*, QNTSplitComplex<float> const*, unsigned int) const override;
    void zvMul (QNTSplitComplex<double> const*, QNTSplitComplex<double> const*, QNTSplitComplex<double> const*, unsigned int) const override;
    void zvMul (QNTSplitComplex<float>*, QNTSplitComplex<float> const*, unsigned int) const override;
    void zvMul (QNTSplitComplex<double>*, QNTSplitComplex<double> const*, unsigned int) const override;
    void zvMulAdd (QNTComplex<float> const*, QNTComplex<float> const*, QNTComplex<float>*, unsigned int) const override;
    void zvMulAdd (QNTComplex<double> const*, QNTComplex<double> const*, QNTComplex<double>*, unsigned int) const override;
    void zvMulAdd (float const*, float const*, float const*, float const*, float*, float*, unsigned int) const override;
    void zvMulAdd (double const*, double const*, double const*, double const*, double*, double*, unsigned int) const override;
    void zvMulAdd2 (float const*, float const*, float const*, float const*, float const*, float const*, float*, float*, float*, float*, unsigned int) const override;
    void zvMulAdd2 (double const*, double const*, double const*, double const*, double const*, double const*, double*, double*, double*, double*, unsigned int) const override;
};
