#pragma once

// Our stand-in for the radix-2 FFT routines of Apple's vDSP: power-of-two transforms of split
// complex data in float and double, complex to complex and real (packed) to complex.
//
// Conventions, for a length n = 2^log2n:
// - Forward X[k] = sum over j of x[j] e^(-2 pi i jk/n); inverse S[j] = sum over k of Y[k] e^(+2 pi i jk/n).
//   No routine scales its result.
// - A real signal of n values travels as n/2 split pairs (even index in the real part, odd index in
//   the imaginary part; vDSP_ctoz packs it so). Its spectrum travels "packed": n/2 split pairs with
//   the real X[0] in realp[0], the real X[n/2] in imagp[0] and X[k] in pair k for 0 < k < n/2.
//   The forward real transform leaves 2X in this form; the inverse real transform reads a packed
//   Hermitian spectrum Y and leaves S, whose values are real, as n/2 pairs in signal order.
//
// A set-up holds every twiddle and index table, made once; the transforms allocate nothing, take
// no lock and never throw, so they can run on the audio thread. A set-up made for log2n serves
// every length up to 2^log2n and is only read by the transforms, so several threads may share it.
// Every stride must be 1 (the only stride the vector library passes). The scratch argument is
// accepted for call compatibility and never touched: the transforms work in the output arrays.

#include "platform/accelerate/vDSPComplex.h"
#include "platform/accelerate/vDSPTypes.h"

struct vDSPFFTSetupData;
struct vDSPFFTSetupDataD;

/** Owning handle of a float FFT set-up: made by vDSP_create_fftsetup, released by vDSP_destroy_fftsetup. */
using vDSPFFTSetup = vDSPFFTSetupData*;

/** Owning handle of a double FFT set-up: made by vDSP_create_fftsetupD, released by vDSP_destroy_fftsetupD. */
using vDSPFFTSetupD = vDSPFFTSetupDataD*;

/** The factorisation of a set-up; only radix 2 is provided. */
using vDSPFFTRadix = int;
constexpr vDSPFFTRadix vDSP_FFT_RADIX2 = 0;

/** Direction of a transform: the sign of the exponent. */
using vDSPFFTDirection = int;
constexpr vDSPFFTDirection vDSP_FFT_FORWARD = 1;
constexpr vDSPFFTDirection vDSP_FFT_INVERSE = -1;

/** The largest log2n a set-up accepts. */
constexpr vDSP_Length vDSP_FFT_MAX_LOG2N = 30;

/** Makes the tables for lengths up to 2^log2n. Returns null for another radix, a log2n above
    vDSP_FFT_MAX_LOG2N, or when memory runs out. Set-up code: allocates.
*/
vDSPFFTSetup vDSP_create_fftsetup (vDSP_Length log2n, vDSPFFTRadix radix);
vDSPFFTSetupD vDSP_create_fftsetupD (vDSP_Length log2n, vDSPFFTRadix radix);

/** Releases a set-up; null is accepted and ignored. */
void vDSP_destroy_fftsetup (vDSPFFTSetup setup);
void vDSP_destroy_fftsetupD (vDSPFFTSetupD setup);

/** Real transform in place on the n/2 pairs of C: forward replaces the packed signal by packed 2X;
    inverse replaces a packed spectrum Y by S in signal order. log2n must not exceed the set-up's.
*/
void vDSP_fft_zript (vDSPFFTSetup setup, const vDSPSplitComplex* C, vDSP_Stride strideC, const vDSPSplitComplex* temp,
                     vDSP_Length log2n, vDSPFFTDirection direction);
void vDSP_fft_zriptD (vDSPFFTSetupD setup, const vDSPSplitComplexD* C, vDSP_Stride strideC,
                      const vDSPSplitComplexD* temp, vDSP_Length log2n, vDSPFFTDirection direction);

/** Real transform from the n/2 pairs of A into those of C, as vDSP_fft_zript. A is only read;
    C may name the same arrays as A.
*/
void vDSP_fft_zropt (vDSPFFTSetup setup, const vDSPSplitComplex* A, vDSP_Stride strideA, const vDSPSplitComplex* C,
                     vDSP_Stride strideC, const vDSPSplitComplex* temp, vDSP_Length log2n, vDSPFFTDirection direction);
void vDSP_fft_zroptD (vDSPFFTSetupD setup, const vDSPSplitComplexD* A, vDSP_Stride strideA, const vDSPSplitComplexD* C,
                      vDSP_Stride strideC, const vDSPSplitComplexD* temp, vDSP_Length log2n,
                      vDSPFFTDirection direction);

/** Complex transform of the n elements of A into C: X (forward) or S (inverse), unscaled.
    A is only read; C may name the same arrays as A.
*/
void vDSP_fft_zopt (vDSPFFTSetup setup, const vDSPSplitComplex* A, vDSP_Stride strideA, const vDSPSplitComplex* C,
                    vDSP_Stride strideC, const vDSPSplitComplex* temp, vDSP_Length log2n, vDSPFFTDirection direction);
void vDSP_fft_zoptD (vDSPFFTSetupD setup, const vDSPSplitComplexD* A, vDSP_Stride strideA, const vDSPSplitComplexD* C,
                     vDSP_Stride strideC, const vDSPSplitComplexD* temp, vDSP_Length log2n, vDSPFFTDirection direction);

/** Not in vDSP: the highest instruction-set level (5 = SSE4.1, 7 = AVX, 8 = AVX2, 9 = AVX-512F) the
    transforms may use, so that they never run above the level of the rest of the processing. The
    vector library sets it whenever it chooses its implementation (at load, and when a test or a
    benchmark lowers it). Until then, and from 7 up, the transforms use AVX where the processor and
    the operating system run it. Any thread; applies from the next transform.
*/
void vDSP_FFT_setHighestLevel (int level) noexcept;

/** True when the next transform runs the AVX build (the processor runs AVX and the level allows it). */
bool vDSP_FFT_runsAVX() noexcept;
