#pragma once

#include "vector/array/QNTArray.h"

/** Time-domain FIR convolution for short responses: each channel's output is the linear
    convolution of its input with the loaded taps, with no latency, for any call size.
    Built and loaded on a set-up thread (or on the audio thread: loading allocates nothing);
    processed on the audio thread.
*/
class QNTDirectConvolver
{
public:
    /** Room for the given channels, calls of up to blockSize frames and up to maxTaps taps.
        Starts with a silent (all-zero) response.
    */
    QNTDirectConvolver (unsigned numChannels, unsigned blockSize, unsigned maxTaps);

    /** Clears the history and takes n ≤ maxTaps taps (longer responses are cut). */
    void load (float const* taps, unsigned n) noexcept;

    /** Forgets every past input sample. */
    void clear() noexcept;

    /** Filters numFrames frames of each of the constructor's channels in place. */
    void process (float* const* channels, unsigned numFrames) noexcept;

private:
    unsigned numChannels;
    unsigned blockSize;
    unsigned maxTaps;
    unsigned numTaps = 1;
    QNTArray<float> reversed; // taps last first, so the convolution is one sliding dot product
    QNTArray<float> history;  // per channel: numTaps − 1 past samples, then the current call
    unsigned historyStride;
};
