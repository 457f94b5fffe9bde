#pragma once

// The steps the FFT wrappers share, on a set-up object: the Accelerate calls in the right
// precision and the scaling passes through the vector object. Audio-thread safe: nothing here
// allocates, locks or throws.

#include "platform/accelerate/vDSPComplex.h"
#include "platform/accelerate/vDSPFFT.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/fft/FFTData.h"

namespace vQNT_FFT::detail
{
inline vDSPSplitComplex splitOf (float* re, float* im) { return {re, im}; }
inline vDSPSplitComplexD splitOf (double* re, double* im) { return {re, im}; }

// The routines only read their inputs; their descriptors have no const form.
inline vDSPSplitComplex splitOf (const float* re, const float* im)
{
    return {const_cast<float*> (re), const_cast<float*> (im)};
}
inline vDSPSplitComplexD splitOf (const double* re, const double* im)
{
    return {const_cast<double*> (re), const_cast<double*> (im)};
}

inline void pack (const float* in, const vDSPSplitComplex* z, vDSP_Length pairs) { vDSP_ctoz (in, 2, z, 1, pairs); }
inline void pack (const double* in, const vDSPSplitComplexD* z, vDSP_Length pairs) { vDSP_ctozD (in, 2, z, 1, pairs); }
inline void unpack (const vDSPSplitComplex* z, float* out, vDSP_Length pairs) { vDSP_ztoc (z, 1, out, 2, pairs); }
inline void unpack (const vDSPSplitComplexD* z, double* out, vDSP_Length pairs) { vDSP_ztocD (z, 1, out, 2, pairs); }

inline void realInPlace (vDSPFFTSetup s, const vDSPSplitComplex* c, const vDSPSplitComplex* t, vDSP_Length log2n,
                         vDSPFFTDirection d)
{
    vDSP_fft_zript (s, c, 1, t, log2n, d);
}
inline void realInPlace (vDSPFFTSetupD s, const vDSPSplitComplexD* c, const vDSPSplitComplexD* t, vDSP_Length log2n,
                         vDSPFFTDirection d)
{
    vDSP_fft_zriptD (s, c, 1, t, log2n, d);
}
inline void realOutOfPlace (vDSPFFTSetup s, const vDSPSplitComplex* a, const vDSPSplitComplex* c,
                            const vDSPSplitComplex* t, vDSP_Length log2n, vDSPFFTDirection d)
{
    vDSP_fft_zropt (s, a, 1, c, 1, t, log2n, d);
}
inline void realOutOfPlace (vDSPFFTSetupD s, const vDSPSplitComplexD* a, const vDSPSplitComplexD* c,
                            const vDSPSplitComplexD* t, vDSP_Length log2n, vDSPFFTDirection d)
{
    vDSP_fft_zroptD (s, a, 1, c, 1, t, log2n, d);
}
inline void complexOutOfPlace (vDSPFFTSetup s, const vDSPSplitComplex* a, const vDSPSplitComplex* c,
                               const vDSPSplitComplex* t, vDSP_Length log2n, vDSPFFTDirection d)
{
    vDSP_fft_zopt (s, a, 1, c, 1, t, log2n, d);
}
inline void complexOutOfPlace (vDSPFFTSetupD s, const vDSPSplitComplexD* a, const vDSPSplitComplexD* c,
                               const vDSPSplitComplexD* t, vDSP_Length log2n, vDSPFFTDirection d)
{
    vDSP_fft_zoptD (s, a, 1, c, 1, t, log2n, d);
}

/** p[i] *= factor for i below count, in place, through the vector object. */
template <typename T> void scale (T* p, T factor, unsigned int count) noexcept
{
    vQNT_simd->vsMul (p, factor, p, count);
}

/** 1/n in T: exact, n being a power of two. */
template <typename T> T reciprocalLength (unsigned int n) noexcept { return T (1) / static_cast<T> (n); }

/** re[i] and im[i] *= factor for i below count, in place. A factor of 1 still makes the pass, which
    flushes denormals when the thread does.
*/
template <typename T> void scale (T* re, T* im, T factor, unsigned int count) noexcept
{
    scale (re, factor, count);
    scale (im, factor, count);
}

/** The factor of a forward wrapper of length n: execute (Standard) leaves X unscaled, executeTrue
    (any other value) divides by n.
*/
template <typename T> T forwardScale (Scaling s, unsigned int n) noexcept
{
    return s == Standard ? T (1) : reciprocalLength<T> (n);
}

/** The factor of an inverse wrapper of length n: execute (Standard) divides S by n, executeTrue
    (any other value) leaves it unscaled.
*/
template <typename T> T inverseScale (Scaling s, unsigned int n) noexcept
{
    return s == Standard ? reciprocalLength<T> (n) : T (1);
}

/** Packs the n input values into split and transforms them there: packed 2X in split. */
template <typename T> void forwardRealIntoSplit (FFTData<Real, T>& d, const T* input) noexcept
{
    const auto split = splitOf (d.split.realp, d.split.imagp);
    const auto temp = splitOf (d.temp.realp, d.temp.imagp);
    pack (input, &split, d.length / 2);
    realInPlace (d.setup, &split, &temp, d.log2n, vDSP_FFT_FORWARD);
}

/** Packed X (half of what the transform leaves in split) into n/2 values per output. */
template <typename T> void forwardReal (FFTData<Real, T>& d, const T* input, T* outReal, T* outImag) noexcept
{
    forwardRealIntoSplit (d, input);
    vQNT_simd->vsMul (d.split.realp, T (0.5), outReal, d.length / 2);
    vQNT_simd->vsMul (d.split.imagp, T (0.5), outImag, d.length / 2);
}

/** S of the packed spectrum (inReal, inImag), unscaled, as n real values in output. The packed
    input is only read. Length 1 has an empty packed spectrum, whose sum is 0.
*/
template <typename T> void inverseReal (FFTData<Real, T>& d, const T* inReal, const T* inImag, T* output) noexcept
{
    const auto in = splitOf (inReal, inImag);
    const auto split = splitOf (d.split.realp, d.split.imagp);
    const auto temp = splitOf (d.temp.realp, d.temp.imagp);
    realOutOfPlace (d.setup, &in, &split, &temp, d.log2n, vDSP_FFT_INVERSE);
    unpack (&split, output, d.length / 2);
    if (d.length == 1)
        output[0] = T (0);
}

/** X (forward) or S (inverse) of the n complex inputs, unscaled. */
template <typename T>
void complexTransform (FFTData<Complex, T>& d, const T* inReal, const T* inImag, T* outReal, T* outImag,
                       vDSPFFTDirection direction) noexcept
{
    const auto in = splitOf (inReal, inImag);
    const auto out = splitOf (outReal, outImag);
    const auto temp = splitOf (d.temp.realp, d.temp.imagp);
    complexOutOfPlace (d.setup, &in, &out, &temp, d.log2n, direction);
}
} // namespace vQNT_FFT::detail
