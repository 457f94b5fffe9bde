#pragma once

#include "vector/array/QNTArray.h"

#include <memory>
#include <vector>

namespace vQNT_FFT
{
template <typename T> class Fwd_RtoC;
template <typename T> class Inv_CtoR;
} // namespace vQNT_FFT

/** Zero-latency FFT convolution with a long FIR response, in float, for any call size.

    The response is cut into partitions of 128 taps. The first two (the head) act on the newest
    input; the rest (the tail) only ever need input that is at least 256 samples old. When a call
    brings exactly one whole aligned partition, head and tail are summed as spectra and one
    inverse transform gives the block; otherwise the tail's part of the block is transformed back
    when the block starts and the head runs in the time domain. Tail partitions whose energy lies
    below a silence threshold cost nothing.
    Built on a set-up thread; load, clear and process allocate nothing. One thread at a time.
*/
class QNTPartitionedConvolver
{
public:
    /** Samples per partition and per input block. */
    static constexpr unsigned partitionSize = 128;

    /** Transform length: one partition of input and one of taps without wrap-around. */
    static constexpr unsigned fftSize = 2 * partitionSize;

    /** Room for the given channels and responses of up to maxTaps taps. Starts empty.
        Throws std::bad_alloc.
    */
    QNTPartitionedConvolver (unsigned numChannels, unsigned maxTaps);
    ~QNTPartitionedConvolver();

    QNTPartitionedConvolver (QNTPartitionedConvolver const&) = delete;
    QNTPartitionedConvolver& operator= (QNTPartitionedConvolver const&) = delete;

    /** Clears the state and takes n taps (cut at maxTaps). Tail partitions whose summed tap
        magnitude does not exceed the largest tap magnitude times 10^(thresholdDb / 20) are
        treated as silent.
    */
    void load (float const* taps, unsigned n, float thresholdDb) noexcept;

    /** Marks the convolver as holding no response: process then leaves the signal untouched. */
    void markEmpty() noexcept { empty = true; }

    /** True until a response is loaded, and after markEmpty. */
    bool isEmpty() const noexcept { return empty; }

    /** Forgets all past input and pending output. */
    void clear() noexcept;

    /** Filters numFrames frames of each of the constructor's channels in place. */
    void process (float* const* channels, unsigned numFrames) noexcept;

    /** Tail spectra that take part in the convolution after the last load (for diagnostics). */
    unsigned getNumActiveTailSpectra() const noexcept;

private:
    float* spectrum (unsigned channel, unsigned age) noexcept;
    void pushSpectrum (unsigned channel) noexcept;
    unsigned gatherTail (unsigned channel, unsigned firstAge, unsigned from, unsigned count) noexcept;
    void wholeBlockInFrequencyDomain (unsigned channel, float* out) noexcept;
    void prepareTail (unsigned channel) noexcept;
    void headInTimeDomain (unsigned channel, float* out, unsigned n) noexcept;
    void finishBlock (unsigned channel) noexcept;
    void inverseFirstHalf (float* out) noexcept;
    void transformPartition (float const* taps, unsigned available, float* out) noexcept;

    unsigned numChannels;
    unsigned numPartitions;
    unsigned numTailSpectra;
    unsigned numSlots;
    unsigned newest = 0;
    unsigned position = 0;
    bool empty = true;

    QNTArray<float> headReversed; // first 256 taps, last first
    QNTArray<float> headSpectra;  // the three head kernels (real half, imaginary half each)
    QNTArray<float> wholeAgeTwo;  // head kernel 2 plus tail kernel 2, for whole blocks
    QNTArray<float> tailSpectra;  // tail kernels q = 2 … P
    std::vector<char> tailActive;
    QNTArray<float> inputSpectra; // per channel, a ring of the newest block spectra
    QNTArray<float> timeInput;    // per channel: the last three blocks of input
    QNTArray<float> tailOutput;   // per channel: the tail's part of the current block
    QNTArray<float> padded;
    QNTArray<float> accumulator;
    QNTArray<float> previousKernel;
    QNTArray<float> currentKernel;
    std::vector<float const*> productSpectra; // the spectra and kernels of one sum of products
    std::vector<float const*> productKernels;

    std::unique_ptr<vQNT_FFT::Fwd_RtoC<float>> forward;
    std::unique_ptr<vQNT_FFT::Inv_CtoR<float>> inverse;
};
