/*
 * Turns caller-filled magnitude bins into FIR taps by FFT, all in double. setup sizes every buffer
 * and transform to a power of two S and must run before design. design converts the bins in place
 * to log gain (minimum phase) or linear gain (linear phase) and mirrors them into a full even
 * spectrum. Linear phase then takes a complex inverse transform rotated by S/2. Minimum phase
 * folds the real cepstrum, transforms forward, exponentiates and takes a real inverse. The
 * imaginary buffer is only read as input, and it is cleared again after the minimum-phase path
 * writes into it; makeMinimumPhase drives a private designer to convert existing taps.
 */
#include "dsp/filters/QNTFIRDesigner.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/fft/vQNT_FFT.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double decibelsToNeper = 0.11512925464970228; // ln 10 / 20

unsigned nextPowerOfTwo (unsigned n) noexcept
{
    unsigned p = 1;

    while (p < n)
        p <<= 1;

    return p;
}
} // namespace

QNTFIRDesigner::QNTFIRDesigner() = default;
QNTFIRDesigner::~QNTFIRDesigner() = default;

void QNTFIRDesigner::setup (double const* rate, unsigned length, unsigned newMode)
{
    mode = newMode;
    // Example: length 100 gives S = 128 and 64 bins; a length that is already a power of two is
    // kept.
    size = length == 0 ? 0 : nextPowerOfTwo (length);
    half = size / 2;
    sampleRate = rate != nullptr ? *rate : 0.0;

    ownerData = QNTArray<double> (rate != nullptr ? half : 0u, true);
    magnitude = QNTArray<double> (size, true);
    imaginary = QNTArray<double> (size, true);
    workReal = QNTArray<double> (size, true);
    workImag = QNTArray<double> (size, true);

    forward.reset();
    inverse.reset();
    inverseReal.reset();

    if (size == 0)
        return;

    forward = std::make_unique<vQNT_FFT::Fwd_CtoC<double>> (size);
    inverse = std::make_unique<vQNT_FFT::Inv_CtoC<double>> (size);
    inverseReal = std::make_unique<vQNT_FFT::Inv_CtoR<double>> (size);
}

void QNTFIRDesigner::mirror() noexcept
{
    double* m = magnitude.data();

    for (unsigned k = 1; k < half; ++k)
        m[size - k] = m[k];

    // The caller supplies only bins below S / 2, so the Nyquist bin repeats the last one: for S =
    // 8 the loop sets m[7] = m[1], m[6] = m[2] and m[5] = m[3], then m[4] = m[3].
    m[half] = m[half - 1];
}

void QNTFIRDesigner::design (double* out, bool inDecibels) noexcept
{
    if (size == 0)
        return;

    // half is 0 only when S is 1, that is for length 1.
    if (half == 0)
    {
        out[0] = 1.0; // a one-tap filter has no bins to shape
        return;
    }

    double* m = magnitude.data();

    if (mode == minimumPhase)
    {
        // Logarithmic magnitude in nepers: decibels scale straight into the natural log.
        if (inDecibels)
            vQNT_simd->vsMul (m, decibelsToNeper, m, half);
        else
            for (unsigned k = 0; k < half; ++k)
                m[k] = std::log (m[k]);

        designMinimumPhase (out);
    }
    else
    {
        // Decibels go through the same neper scale, then exp: 20 dB gives 2.303, then a gain of
        // 10.
        if (inDecibels)
        {
            vQNT_simd->vsMul (m, decibelsToNeper, m, half);

            for (unsigned k = 0; k < half; ++k)
                m[k] = std::exp (m[k]);
        }

        designLinearPhase (out);
    }
}

void QNTFIRDesigner::designLinearPhase (double* out) noexcept
{
    mirror();
    inverse->execute (magnitude.data(), imaginary.data(), workReal.data(), workImag.data());

    // The inverse of a real, even spectrum is a zero-phase response that peaks at index 0 and
    // wraps round; swapping the two halves moves the peak to index S / 2.
    std::copy (workReal.data() + half, workReal.data() + size, out);
    std::copy (workReal.data(), workReal.data() + half, out + half);
}

void QNTFIRDesigner::designMinimumPhase (double* out) noexcept
{
    double* re = workReal.data();
    double* im = workImag.data();

    mirror();
    inverse->execute (magnitude.data(), imaginary.data(), re, im);

    // Fold the real cepstrum onto its causal half. Its imaginary part is rounding noise of a
    // real, even spectrum and is dropped.
    for (unsigned n = 1; n < half; ++n)
        re[n] *= 2.0;

    vQNT_simd->vClr (re + half, size - half);
    vQNT_simd->vClr (im, size);

    double* xr = magnitude.data();
    double* xi = imaginary.data();
    // The forward transform writes into the magnitude and imaginary buffers, which is why the
    // design overwrites the caller's bins.
    forward->execute (re, im, xr, xi);

    // Packed half spectrum of exp (X): the Nyquist value rides in the first imaginary slot.
    for (unsigned k = 1; k < half; ++k)
    {
        const double gain = std::exp (xr[k]);
        re[k] = gain * std::cos (xi[k]);
        im[k] = gain * std::sin (xi[k]);
    }

    // Bins 0 and S/2 of a real response are real, so only their cosine parts are kept.
    re[0] = std::exp (xr[0]) * std::cos (xi[0]);
    im[0] = std::exp (xr[half]) * std::cos (xi[half]);

    inverseReal->execute (re, im, out);

    // The next design expects a silent imaginary input.
    vQNT_simd->vClr (xi, size);
}

void QNTFIRDesigner::makeMinimumPhase (double* taps, unsigned n)
{
    if (n == 0)
        return;

    // Eight times the next power of two: n = 100 gives 1024, so the zero-padded taps are sampled
    // on a grid finer than n points.
    const unsigned fftSize = 8 * nextPowerOfTwo (n);

    QNTArray<double> inReal (fftSize, true);
    QNTArray<double> inImag (fftSize, true);
    QNTArray<double> outReal (fftSize, true);
    QNTArray<double> outImag (fftSize, true);
    std::copy (taps, taps + n, inReal.data());

    vQNT_FFT::Fwd_CtoC<double> transform (fftSize);
    transform.execute (inReal.data(), inImag.data(), outReal.data(), outImag.data());

    QNTFIRDesigner designer;
    designer.setup (nullptr, fftSize, minimumPhase);

    // Clipped so that the logarithm of every bin stays finite.
    double* bins = designer.getMagnitudes();

    for (unsigned k = 0; k < fftSize / 2; ++k)
    {
        const double magnitude = std::sqrt (outReal[k] * outReal[k] + outImag[k] * outImag[k]);
        bins[k] = std::clamp (magnitude, 1.0000000000000013e-15, 999999999999998.9);
    }

    // inReal has fftSize slots, room for all S designed taps; only the first n go back to the
    // caller.
    designer.design (inReal.data(), false);
    std::copy (inReal.data(), inReal.data() + n, taps);
}
