/*
 * Converts complex data between interleaved and split layouts and between Cartesian and polar
 * form, and computes complex exponentials, mostly by passing whole arrays to vDSP and vForce
 * routines. Interleaved-to-split goes through the process-wide vQNT_simd object.
 * Polar-to-Cartesian and the exponential first write cosines and sines into their outputs, then
 * scale those outputs in place with that object's vMul, so the outputs must not alias the factor
 * arrays. Cartesian-to-polar chooses a vectorised path or an element-by-element loop depending on
 * whether the magnitude output aliases an input.
 */
#include "vQNT_ComplexLayout.h"

#include "platform/accelerate/vDSPComplex.h"
#include "platform/accelerate/vForce.h"
#include "vector/QNTSIMDChoice.h"

#include <cmath>

#define QNT_SIMD_FORWARDS_ComplexLayout QNT_SIMD_THIS_FRONT_END
#include "vector/QNTSIMDForwarders.inc"

void vQNT_vComplexToReal (const QNTComplex<float>* in, QNTSplitComplex<float>* out, unsigned int count)
{
    vQNT_simd->vComplexToReal (in, out->realp, out->imagp, count);
}

void vQNT_vComplexToReal (const QNTComplex<double>* in, QNTSplitComplex<double>* out, unsigned int count)
{
    vQNT_simd->vComplexToReal (in, out->realp, out->imagp, count);
}

void vQNT_vRealToComplex (const float* real, const float* imag, QNTComplex<float>* out, unsigned int count)
{
    // The routine only reads the split pair; its descriptor type has no const form.
    const vDSPSplitComplex split{const_cast<float*> (real), const_cast<float*> (imag)};
    // The interleaved stride of 2 counts floats, so consecutive complex elements land back to
    // back: out[i] takes real[i] in its first float and imag[i] in its second.
    vDSP_ztoc (&split, 1, reinterpret_cast<float*> (out), 2, count);
}

void vQNT_vRealToComplex (const double* real, const double* imag, QNTComplex<double>* out, unsigned int count)
{
    const vDSPSplitComplexD split{const_cast<double*> (real), const_cast<double*> (imag)};
    vDSP_ztocD (&split, 1, reinterpret_cast<double*> (out), 2, count);
}

void vQNT_vDist (const float* a, const float* b, float* out, unsigned int count)
{
    vDSP_vdist (a, 1, b, 1, out, 1, count);
}

void vQNT_vDist (const double* a, const double* b, double* out, unsigned int count)
{
    vDSP_vdistD (a, 1, b, 1, out, 1, count);
}

namespace
{
/** Element by element, so the magnitude may overwrite x or y: both are read before either output
    is written. Two zeros give the angle 0 whatever their signs.
*/
template <typename T> void cartToPolarInOrder (const T* x, const T* y, T* magnitude, T* phase, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i)
    {
        const T xi = x[i];
        const T yi = y[i];
        // atan2 of two signed zeros can give -0 or plus or minus pi, and forcing 0 keeps the phase
        // of a zero vector exact. Example: x = 3, y = 4 gives phase atan2 (4, 3), about 0.927, and
        // magnitude 5.
        const T angle = (xi == T (0) && yi == T (0)) ? T (0) : std::atan2 (yi, xi);
        phase[i] = angle;
        magnitude[i] = std::sqrt (yi * yi + xi * xi);
    }
}
} // namespace

void vQNT_vCartToPolar (const float* x, const float* y, float* magnitude, float* phase, unsigned int count)
{
    // vDSP_vdist writes the magnitude before vvatan2f reads x and y. If the magnitude array were x
    // or y, the angle would be taken from magnitudes, so that case takes the element-by-element
    // loop instead.
    if (magnitude != x && magnitude != y)
    {
        // The vForce routines take the count through a pointer to int, hence the local copy.
        const int n = static_cast<int> (count);
        vDSP_vdist (x, 1, y, 1, magnitude, 1, count);
        vvatan2f (phase, y, x, &n);
    }
    else
        cartToPolarInOrder (x, y, magnitude, phase, count);
}

void vQNT_vCartToPolar (const double* x, const double* y, double* magnitude, double* phase, unsigned int count)
{
    if (magnitude != x && magnitude != y)
    {
        const int n = static_cast<int> (count);
        vDSP_vdistD (x, 1, y, 1, magnitude, 1, count);
        vvatan2 (phase, y, x, &n);
    }
    else
        cartToPolarInOrder (x, y, magnitude, phase, count);
}

void vQNT_vCartToPolarFast (const float* x, const float* y, float* magnitude, float* phase, unsigned int count)
{
    vQNT_vCartToPolar (x, y, magnitude, phase, count);
}

void vQNT_vPolarToCart (const float* magnitude, const float* phase, float* x, float* y, unsigned int count)
{
    const int n = static_cast<int> (count);
    // vvsincosf writes sines into y and cosines into x, and both are then scaled by the magnitude.
    // If x or y were the magnitude array, this write would destroy the factor. Example: magnitude
    // 2, phase pi/2 gives x near 0 and y = 2.
    vvsincosf (y, x, phase, &n);
    vQNT_simd->vMul (magnitude, x, count);
    vQNT_simd->vMul (magnitude, y, count);
}

void vQNT_vPolarToCart (const double* magnitude, const double* phase, double* x, double* y, unsigned int count)
{
    const int n = static_cast<int> (count);
    vvsincos (y, x, phase, &n);
    vQNT_simd->vMul (magnitude, x, count);
    vQNT_simd->vMul (magnitude, y, count);
}

void vQNT_vRect (const float* magnitude, const float* phase, float* x, float* y, unsigned int count)
{
    vQNT_vPolarToCart (magnitude, phase, x, y, count);
}

void vQNT_vRect (const double* magnitude, const double* phase, double* x, double* y, unsigned int count)
{
    vQNT_vPolarToCart (magnitude, phase, x, y, count);
}

void vQNT_vRectFast (const float* magnitude, const float* phase, float* x, float* y, unsigned int count)
{
    vQNT_vPolarToCart (magnitude, phase, x, y, count);
}

void vQNT_vExpComplex (const float* real, const float* imag, float* scratch, float* outReal, float* outImag,
                       unsigned int count)
{
    const int n = static_cast<int> (count);
    // e^real goes into scratch before sincos reads imag, which is why imag must not be scratch.
    // cos and sin of imag are each then scaled by scratch. Example: real 0, imag pi gives outReal
    // -1 and outImag near 0.
    vvexpf (scratch, real, &n);
    vvsincosf (outImag, outReal, imag, &n);
    vQNT_simd->vMul (scratch, outReal, count);
    vQNT_simd->vMul (scratch, outImag, count);
}

void vQNT_vExpComplex (const double* real, const double* imag, double* scratch, double* outReal, double* outImag,
                       unsigned int count)
{
    const int n = static_cast<int> (count);
    vvexp (scratch, real, &n);
    vvsincos (outImag, outReal, imag, &n);
    vQNT_simd->vMul (scratch, outReal, count);
    vQNT_simd->vMul (scratch, outImag, count);
}
