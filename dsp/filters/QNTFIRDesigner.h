#pragma once

#include "vector/array/QNTArray.h"

#include <memory>

namespace vQNT_FFT
{
template <typename T> class Fwd_CtoC;
template <typename T> class Inv_CtoC;
template <typename T> class Inv_CtoR;
} // namespace vQNT_FFT

/** Turns a sampled magnitude response into an FIR impulse response by FFT: linear phase (the
    zero-phase response centred at half the transform size) or minimum phase (real cepstrum).
    All arithmetic in double. Set up once per size and mode on a set-up thread; `design` may
    then run repeatedly (it allocates nothing). One thread at a time.
*/
class QNTFIRDesigner
{
public:
    /** The mode value that selects minimum phase; any other value designs linear phase. */
    static constexpr unsigned minimumPhase = 0;

    QNTFIRDesigner();
    ~QNTFIRDesigner();

    QNTFIRDesigner (QNTFIRDesigner const&) = delete;
    QNTFIRDesigner& operator= (QNTFIRDesigner const&) = delete;

    /** Sizes the transform to the smallest power of two ≥ length (0 gives an empty designer)
        and allocates everything. sampleRate may be null. Throws std::bad_alloc.
    */
    void setup (double const* sampleRate, unsigned length, unsigned mode);

    /** Transform size S. */
    unsigned getSize() const noexcept { return size; }

    /** Number of magnitude bins the caller supplies: S / 2 (bin k is k × rate / S). */
    unsigned getNumBins() const noexcept { return half; }

    /** The rate passed to setup, 0 when none was passed. */
    double getSampleRate() const noexcept { return sampleRate; }

    /** Bins 0 … S/2 − 1 to fill before each design, as linear gains or decibels. The design
        overwrites them.
    */
    double* getMagnitudes() noexcept { return magnitude.data(); }

    /** Writes S taps designed from the magnitude bins. Minimum phase with linear input needs
        positive bins. Audio-thread safe: allocates nothing.
    */
    void design (double* out, bool inDecibels) noexcept;

    /** Replaces the n taps of a linear-phase filter by the first n taps of a minimum-phase
        filter of the same magnitude response. Set-up time only (allocates).
    */
    static void makeMinimumPhase (double* taps, unsigned n);

    /** H zeroed values when a sample rate was passed; kept for the owner, never read here. */
    QNTArray<double> ownerData;

private:
    void designLinearPhase (double* out) noexcept;
    void designMinimumPhase (double* out) noexcept;
    void mirror() noexcept;

    unsigned mode = 1;
    unsigned size = 0;
    unsigned half = 0;
    double sampleRate = 0.0;
    QNTArray<double> magnitude;
    QNTArray<double> imaginary;
    QNTArray<double> workReal;
    QNTArray<double> workImag;
    std::unique_ptr<vQNT_FFT::Fwd_CtoC<double>> forward;
    std::unique_ptr<vQNT_FFT::Inv_CtoC<double>> inverse;
    std::unique_ptr<vQNT_FFT::Inv_CtoR<double>> inverseReal;
};
