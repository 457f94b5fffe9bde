#pragma once

#include "vector/array/QNTArray.h"

#include <memory>

namespace vQNT_FFT
{
template <typename T> class Fwd_RtoC;
template <typename T> class Inv_CtoR;
} // namespace vQNT_FFT

/** The valid part of the convolution of a signal with a fixed FIR, y[k] = sum over j < N of
    h[j] x[k + N - 1 - j], computed directly for short blocks and by FFT block convolution for
    long ones (the split comes from a cost estimate of the two).

    The sample-rate converter's integer up-sampler runs one per instance. Built on the set-up
    thread (allocates, designs the tap spectrum); convolve runs on the audio thread, allocates
    nothing and keeps no state between calls, since the caller hands it the whole history.
    T is float or double.
*/
template <typename T> class QNTFFTConvolver
{
public:
    /** Prepares the convolution with the numTaps taps (copied). Throws std::runtime_error
        "QNTFFTConvolver: no taps" for numTaps 0, std::bad_alloc when memory runs out.
    */
    QNTFFTConvolver (const T* taps, unsigned numTaps);

    ~QNTFFTConvolver();

    QNTFFTConvolver (const QNTFFTConvolver&) = delete;
    QNTFFTConvolver& operator= (const QNTFFTConvolver&) = delete;

    /** Writes n outputs to y from the n + N - 1 samples of x; y must not overlap x. */
    void convolve (const T* x, T* y, unsigned n) noexcept;

    /** Filter length N. */
    unsigned getNumTaps() const noexcept { return numTaps; }

    /** Transform size S: the smallest power of two of at least 2N - 1. */
    unsigned getTransformSize() const noexcept { return size; }

    /** Output counts below this go the direct way, the others through the FFT. */
    long getCrossover() const noexcept { return crossover; }

private:
    void convolveDirect (const T* x, T* y, unsigned n) noexcept;
    void convolveBlocks (const T* x, T* y, unsigned n) noexcept;

    unsigned numTaps;
    unsigned size;
    unsigned block;
    long crossover;
    QNTArray<T> reversedTaps;
    QNTArray<T> kernelReal;
    QNTArray<T> kernelImag;
    QNTArray<T> segment;
    QNTArray<T> spectrumReal;
    QNTArray<T> spectrumImag;
    QNTArray<T> result;
    std::unique_ptr<vQNT_FFT::Fwd_RtoC<T>> forward;
    std::unique_ptr<vQNT_FFT::Inv_CtoR<T>> inverse;
};

extern template class QNTFFTConvolver<float>;
extern template class QNTFFTConvolver<double>;
