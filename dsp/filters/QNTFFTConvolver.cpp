#include "dsp/filters/QNTFFTConvolver.h"

#include "vector/QNTComplex.h"
#include "vector/QNTSIMDChoice.h"
#include "vector/fft/vQNT_FFT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{
unsigned transformSizeFor (unsigned numTaps) { return std::bit_ceil (2 * numTaps - 1); }

// Where the FFT path starts to pay off: a cost model of both paths for this length, rounded half
// away from zero. ln 2 enters at single precision on purpose; the split it gives is the one the
// converter has always used.
long crossoverFor (unsigned numTaps, unsigned block)
{
    if (block < 2)
        return 0;

    const double b = static_cast<double> (block);
    const double t = 16.0 * (1.0 - 2.0 * b) * std::log (b) /
                     (8.0 * std::log (b) - static_cast<double> (numTaps) * 0.6931471824645996);
    return static_cast<long> (std::round (t));
}
} // namespace

template <typename T>
QNTFFTConvolver<T>::QNTFFTConvolver (const T* taps, unsigned count)
    : numTaps (count), size (count == 0 ? 0 : transformSizeFor (count)), block (size / 2),
      crossover (crossoverFor (count, size / 2))
{
    if (count == 0)
        throw std::runtime_error ("QNTFFTConvolver: no taps");

    reversedTaps = QNTArray<T> (numTaps, true);
    std::reverse_copy (taps, taps + numTaps, reversedTaps.data());

    // Very short filters have no useful transform (a length-1 real FFT has no bins); they always
    // convolve directly.
    if (size < 4)
    {
        crossover = std::numeric_limits<long>::max();
        return;
    }

    forward = std::make_unique<vQNT_FFT::Fwd_RtoC<T>> (size);
    inverse = std::make_unique<vQNT_FFT::Inv_CtoR<T>> (size);
    kernelReal = QNTArray<T> (size / 2, true);
    kernelImag = QNTArray<T> (size / 2, true);
    segment = QNTArray<T> (size, true);
    spectrumReal = QNTArray<T> (size / 2, true);
    spectrumImag = QNTArray<T> (size / 2, true);
    result = QNTArray<T> (size, true);

    std::copy (taps, taps + numTaps, segment.data());
    forward->execute (segment.data(), kernelReal.data(), kernelImag.data());
    segment.clear();
}

template <typename T> QNTFFTConvolver<T>::~QNTFFTConvolver() = default;

template <typename T> void QNTFFTConvolver<T>::convolve (const T* x, T* y, unsigned n) noexcept
{
    if (n == 0)
        return;

    if (static_cast<long> (n) < crossover)
        convolveDirect (x, y, n);
    else
        convolveBlocks (x, y, n);
}

template <typename T> void QNTFFTConvolver<T>::convolveDirect (const T* x, T* y, unsigned n) noexcept
{
    vQNT_simd->vConv (x, 1, reversedTaps.data(), 1, y, 1, n, numTaps);
}

template <typename T> void QNTFFTConvolver<T>::convolveBlocks (const T* x, T* y, unsigned n) noexcept
{
    // Overlap-save: each transform of a segment of B + N - 1 input samples, zero-padded to S,
    // yields B valid outputs at offsets N - 1 ... N - 2 + B of the circular result (S >= 2N - 1
    // leaves room for them). The caller supplies the history, so nothing carries over.
    const auto half = size / 2;
    QNTSplitComplex<T> spectrum{spectrumReal.data() + 1, spectrumImag.data() + 1};
    const QNTSplitComplex<T> kernel{kernelReal.data() + 1, kernelImag.data() + 1};

    for (unsigned start = 0; start < n; start += block)
    {
        const auto count = std::min (block, n - start);
        const auto length = count + numTaps - 1;

        std::copy (x + start, x + start + length, segment.data());
        std::fill (segment.data() + length, segment.data() + size, T (0));

        forward->execute (segment.data(), spectrumReal.data(), spectrumImag.data());

        // Slot 0 holds two real bins (DC and Nyquist); the others are complex.
        spectrumReal[0] = spectrumReal[0] * kernelReal[0];
        spectrumImag[0] = spectrumImag[0] * kernelImag[0];
        vQNT_simd->zvMul (&spectrum, &kernel, half - 1);

        inverse->execute (spectrumReal.data(), spectrumImag.data(), result.data());
        std::copy (result.data() + numTaps - 1, result.data() + numTaps - 1 + count, y + start);
    }
}

template class QNTFFTConvolver<float>;
template class QNTFFTConvolver<double>;
