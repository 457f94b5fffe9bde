#pragma once

#include "QNTComplex.h"

/** The process-wide vector-math interface.

    One stateless implementation object (chosen by processor features when the library is loaded)
    serves every thread. Kernel arguments come as inputs, scalars, outputs, then an element count;
    an output may be the very same array as an input. Kernels never fail, throw, allocate or lock.
    The declaration order is part of the binary interface shared by all implementations: append
    nothing in the middle.
*/
class QNTSIMD
{
public:

    virtual void vBiquadProcess (double*, unsigned int, double const*, double*, unsigned int) const = 0;
    virtual void vBiquadProcess (float*, unsigned int, float const*, float*, unsigned int) const = 0;
    virtual int getAlignment () const = 0;
    virtual bool getIsAligned (float const*) const = 0;
    virtual bool getIsAligned (double const*) const = 0;
    virtual unsigned int getNumParallel (float const*) const = 0;
    virtual unsigned int getNumParallel (double const*) const = 0;
    virtual void mean (float const*, float*, unsigned int) const = 0;
    virtual void mean (double const*, double*, unsigned int) const = 0;
    virtual void meanSq (float const*, float*, unsigned int) const = 0;
    virtual void meanSq (double const*, double*, unsigned int) const = 0;
    virtual void sumSq (float const*, float*, unsigned int) const = 0;
    virtual void sumSq (double const*, double*, unsigned int) const = 0;
    virtual void svDiv (float, float const*, float*, unsigned int) const = 0;
    virtual void svDiv (double, double const*, double*, unsigned int) const = 0;
    virtual void vAbs (float const*, float*, unsigned int) const = 0;
    virtual void vAbs (double const*, double*, unsigned int) const = 0;
    virtual void vAdd (float const*, float*, unsigned int) const = 0;
    virtual void vAdd (double const*, double*, unsigned int) const = 0;
    virtual void vAdd (float const*, float const*, float*, unsigned int) const = 0;
    virtual void vAdd (double const*, double const*, double*, unsigned int) const = 0;
    virtual void vAddMul (float const*, float const*, float const*, float*, unsigned int) const = 0;
    virtual void vAddMul (double const*, double const*, double const*, double*, unsigned int) const = 0;
    virtual void vComplexToReal (float const*, float*, float*, unsigned int) const = 0;
    virtual void vComplexToReal (double const*, double*, double*, unsigned int) const = 0;
    virtual void vComplexToReal (QNTComplex<float> const*, float*, float*, unsigned int) const = 0;
    virtual void vComplexToReal (QNTComplex<double> const*, double*, double*, unsigned int) const = 0;
    virtual void vConv (float const*, int, float const*, int, float*, int, unsigned int, unsigned int) const = 0;
    virtual void vConv (double const*, int, double const*, int, double*, int, unsigned int, unsigned int) const = 0;
    virtual void vCopySign (float const*, float const*, float*, unsigned int) const = 0;
    virtual void vCopySign (double const*, double const*, double*, unsigned int) const = 0;
    virtual void vCrossfade (float const*, float const*, float const*, float*, unsigned int) const = 0;
    virtual void vCrossfade (double const*, double const*, double const*, double*, unsigned int) const = 0;
    virtual void vDiv (float const*, float const*, float*, unsigned int) const = 0;
    virtual void vDiv (double const*, double const*, double*, unsigned int) const = 0;
    virtual void dotProduct (float const*, float const*, float*, unsigned int) const = 0;
    virtual void dotProduct (double const*, double const*, double*, unsigned int) const = 0;
    virtual void dotProduct2 (float const*, float const*, float const*, float*, float*, unsigned int) const = 0;
    virtual void dotProduct2 (double const*, double const*, double const*, double*, double*, unsigned int) const = 0;
    virtual long getDAZFTZMask () const = 0;
    virtual long getCSR () const = 0;
    virtual void setCSR (long) const = 0;
    virtual void setDAZFTZ (bool) const = 0;
    virtual void vClip (float const*, float, float, float*, unsigned int) const = 0;
    virtual void vClip (double const*, double, double, double*, unsigned int) const = 0;
    virtual void vClr (float*, unsigned int) const = 0;
    virtual void vClr (double*, unsigned int) const = 0;
    virtual void vDownsample (float const*, int, float const*, unsigned int, float*, unsigned int) const = 0;
    virtual void vDownsample (double const*, int, double const*, unsigned int, double*, unsigned int) const = 0;
    virtual void vDownsample2 (float const*, float const*, int, float const*, unsigned int, float*, float*, unsigned int) const = 0;
    virtual void vDownsample2 (double const*, double const*, int, double const*, unsigned int, double*, double*, unsigned int) const = 0;
    virtual void vSymmetricFir (float const*, float const*, unsigned int, float*, unsigned int, bool) const = 0;
    virtual void vSymmetricFir (double const*, double const*, unsigned int, double*, unsigned int, bool) const = 0;
    virtual void vFill (float*, float, unsigned int) const = 0;
    virtual void vFill (double*, double, unsigned int) const = 0;
    virtual void vFloor (float const*, float*, unsigned int) const = 0;
    virtual void vFloor (double const*, double*, unsigned int) const = 0;
    virtual void vFrac (float const*, float*, unsigned int) const = 0;
    virtual void vFrac (double const*, double*, unsigned int) const = 0;
    virtual void vInterpQuad (float const*, float const*, float*, unsigned int) const = 0;
    virtual void vInterpQuad (double const*, double const*, double*, unsigned int) const = 0;
    virtual void vMax (float const*, float const*, float*, unsigned int) const = 0;
    virtual void vMax (double const*, double const*, double*, unsigned int) const = 0;
    virtual void vMaxMag (float const*, float const*, float*, unsigned int) const = 0;
    virtual void vMaxMag (double const*, double const*, double*, unsigned int) const = 0;
    /** out[i] = max (x[i … count − 1]) over magnitudes (no NaN): a running maximum backward. */
    virtual void vRunMaxDown (double const*, double*, unsigned int) const = 0;
    /** out[i] = max (floor[i], max (x[0 … i])) over magnitudes (no NaN): a running maximum forward,
        taken with a second array as it goes. Arguments x, floor, out, count. */
    virtual void vRunMaxUp (double const*, double const*, double*, unsigned int) const = 0;
    virtual void vMidSide (float const*, float const*, float*, float*, unsigned int, bool) const = 0;
    virtual void vMidSide (double const*, double const*, double*, double*, unsigned int, bool) const = 0;
    virtual void vMul (float const*, float*, unsigned int) const = 0;
    virtual void vMul (double const*, double*, unsigned int) const = 0;
    virtual void vMul (float const*, float const*, float*, unsigned int) const = 0;
    virtual void vMul (double const*, double const*, double*, unsigned int) const = 0;
    virtual void vMul (int const*, float const*, int*, unsigned int) const = 0;
    virtual void vMul (int const*, double const*, int*, unsigned int) const = 0;
    virtual void vMulAdd (float const*, float const*, float const*, float*, unsigned int) const = 0;
    virtual void vMulAdd (double const*, double const*, double const*, double*, unsigned int) const = 0;
    virtual void vMulMul (float const*, float const*, float const*, float*, unsigned int) const = 0;
    virtual void vMulMul (double const*, double const*, double const*, double*, unsigned int) const = 0;
    virtual void vMulMulAdd (float const*, float const*, float const*, float const*, float*, unsigned int) const = 0;
    virtual void vMulMulAdd (double const*, double const*, double const*, double const*, double*, unsigned int) const = 0;
    virtual void vMulMulSub (float const*, float const*, float const*, float const*, float*, unsigned int) const = 0;
    virtual void vMulMulSub (double const*, double const*, double const*, double const*, double*, unsigned int) const = 0;
    virtual void vMulSub (float const*, float const*, float const*, float*, unsigned int) const = 0;
    virtual void vMulSub (double const*, double const*, double const*, double*, unsigned int) const = 0;
    virtual void vNeg (float const*, float*, unsigned int) const = 0;
    virtual void vNeg (double const*, double*, unsigned int) const = 0;
    virtual void vPoly (float const*, float const*, unsigned int, float*, unsigned int) const = 0;
    virtual void vPoly (double const*, double const*, unsigned int, double*, unsigned int) const = 0;
    virtual void vRec (float const*, float*, unsigned int) const = 0;
    virtual void vRec (double const*, double*, unsigned int) const = 0;
    virtual void vsDiv (float const*, float, float*, unsigned int) const = 0;
    virtual void vsDiv (double const*, double, double*, unsigned int) const = 0;
    virtual void vSignSplit (float const*, float*, float*, unsigned int, bool) const = 0;
    virtual void vSignSplit (double const*, double*, double*, unsigned int, bool) const = 0;
    virtual void vSortIndex (float const*, int*, unsigned int, bool) const = 0;
    virtual void vSortIndex (double const*, int*, unsigned int, bool) const = 0;
    virtual void vSub (float const*, float const*, float*, unsigned int) const = 0;
    virtual void vSub (double const*, double const*, double*, unsigned int) const = 0;
    virtual void vsAdd (float const*, float, float*, unsigned int) const = 0;
    virtual void vsAdd (double const*, double, double*, unsigned int) const = 0;
    virtual void vsAdd (int const*, int, int*, unsigned int) const = 0;
    virtual void vsMul (float const*, float, float*, unsigned int) const = 0;
    virtual void vsMul (double const*, double, double*, unsigned int) const = 0;
    virtual void vsMul (int const*, int, int*, unsigned int) const = 0;
    virtual void vsMulAdd (float const*, float, float const*, float*, unsigned int) const = 0;
    virtual void vsMulAdd (double const*, double, double const*, double*, unsigned int) const = 0;
    virtual void vsMulsAdd (float const*, float, float, float*, unsigned int) const = 0;
    virtual void vsMulsAdd (double const*, double, double, double*, unsigned int) const = 0;
    virtual void vsMulsMulAdd (float const*, float, float const*, float, float*, unsigned int) const = 0;
    virtual void vsMulsMulAdd (double const*, double, double const*, double, double*, unsigned int) const = 0;
    virtual void vSubMul (float const*, float const*, float const*, float*, unsigned int) const = 0;
    virtual void vSubMul (double const*, double const*, double const*, double*, unsigned int) const = 0;
    virtual void vSubsMul (float const*, float const*, float, float*, unsigned int) const = 0;
    virtual void vSubsMul (double const*, double const*, double, double*, unsigned int) const = 0;
    virtual void vSq (float*, unsigned int) const = 0;
    virtual void vSq (double*, unsigned int) const = 0;
    virtual void vSq (float const*, float*, unsigned int) const = 0;
    virtual void vSq (double const*, double*, unsigned int) const = 0;
    virtual void vSwap (float*, float*, unsigned int) const = 0;
    virtual void vSwap (double*, double*, unsigned int) const = 0;
    virtual void vTabi (float const*, float, float, float const*, unsigned int, float*, unsigned int) const = 0;
    virtual void vTabi (double const*, double, double, double const*, unsigned int, double*, unsigned int) const = 0;
    virtual void vTabiExtrp (float const*, float, float, float const*, unsigned int, float*, unsigned int) const = 0;
    virtual void vTabiExtrp (double const*, double, double, double const*, unsigned int, double*, unsigned int) const = 0;
    virtual void vThreshold (float const*, float, float*, unsigned int) const = 0;
    virtual void vThreshold (double const*, double, double*, unsigned int) const = 0;
    virtual void vThreshSignedConst (float const*, float, float, float*, unsigned int) const = 0;
    virtual void vThreshSignedConst (double const*, double, double, double*, unsigned int) const = 0;
    virtual void vSignedThreshold (float const*, float, float*, unsigned int) const = 0;
    virtual void vSignedThreshold (double const*, double, double*, unsigned int) const = 0;
    virtual void vTri (float const*, float, float, float*, unsigned int) const = 0;
    virtual void vTri (double const*, double, double, double*, unsigned int) const = 0;
    virtual void vTriNorm (float const*, float*, unsigned int) const = 0;
    virtual void vTriNorm (double const*, double*, unsigned int) const = 0;
    virtual void zvAdd (float const*, float const*, float const*, float const*, float*, float*, unsigned int) const = 0;
    virtual void zvAdd (double const*, double const*, double const*, double const*, double*, double*, unsigned int) const = 0;
    virtual void zvMul (QNTComplex<float> const*, QNTComplex<float> const*, QNTComplex<float>*, unsigned int) const = 0;
    virtual void zvMul (QNTComplex<double> const*, QNTComplex<double> const*, QNTComplex<double>*, unsigned int) const = 0;
    virtual void zvMul (QNTSplitComplex<float> const*, QNTSplitComplex<float> const*, QNTSplitComplex<float> const*, unsigned int) const = 0;
    virtual void zvMul (QNTSplitComplex<double> const*, QNTSplitComplex<double> const*, QNTSplitComplex<double> const*, unsigned int) const = 0;
    virtual void zvMul (QNTSplitComplex<float>*, QNTSplitComplex<float> const*, unsigned int) const = 0;
    virtual void zvMul (QNTSplitComplex<double>*, QNTSplitComplex<double> const*, unsigned int) const = 0;
    virtual void zvMulAdd (QNTComplex<float> const*, QNTComplex<float> const*, QNTComplex<float>*, unsigned int) const = 0;
    virtual void zvMulAdd (QNTComplex<double> const*, QNTComplex<double> const*, QNTComplex<double>*, unsigned int) const = 0;
    virtual void zvMulAdd (float const*, float const*, float const*, float const*, float*, float*, unsigned int) const = 0;
    virtual void zvMulAdd (double const*, double const*, double const*, double const*, double*, double*, unsigned int) const = 0;
    virtual void zvMulAdd2 (float const*, float const*, float const*, float const*, float const*, float const*, float*, float*, float*, float*, unsigned int) const = 0;
    virtual void zvMulAdd2 (double const*, double const*, double const*, double const*, double const*, double const*, double*, double*, double*, double*, unsigned int) const = 0;

    virtual ~QNTSIMD() = default;
};
