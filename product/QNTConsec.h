#pragma once

#include "vector/array/QNTArray.h"

/** Base of the sliding-window statistics the gain computer reads: each call describes every
    window of a span the caller supplies, so the detectors keep no signal history of their own.
    Not a resettable: there is nothing to clear. Audio thread only.
*/
template <typename T>
class QNTConsec
{
public:
    /** Allocates the output for at most maxOutputs results per call (aligned, zeroed). */
    explicit QNTConsec (unsigned maxOutputs) : output (maxOutputs, true) {}

    virtual ~QNTConsec() = default;

    /** Describes the n windows of `window` samples that start at x[0] … x[n − 1]; x holds
        n + window − 1 samples. Results land in output[0 … n − 1]. The owner keeps n and
        window within the sizes it allocated; a window or count of 0 writes nothing.
    */
    virtual void process (T const* x, unsigned window, unsigned n) noexcept = 0;

    /** One result per window of the last call, in the units of the input. */
    QNTArray<T> output;
};
