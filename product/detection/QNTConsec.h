#pragma once

#include "vector/array/QNTArray.h"

/** Base of the sliding-window statistics the gain computer reads: each call describes every
    window of a span the caller supplies, so the detectors keep no signal history of their own.
    Not a resettable: there is nothing to clear. Audio thread only.
*/
template <typename T> class QNTConsec
{
public:
    /** Allocates the output for at most maxOutputs results per call (aligned, zeroed). */
    explicit QNTConsec (unsigned maxOutputs) : output (maxOutputs, true) {}

    virtual ~QNTConsec() = default;

    /** Describes the n windows of `window` samples that start at x[0] … x[n − 1]; x holds
        n + window − 1 samples. Results land in output[0 … n − 1]. The owner keeps n and
        window within the sizes it allocated; a window or count of 0 writes nothing.
    */
    void process (T const* x, unsigned window, unsigned n) noexcept
    {
        if (window == 0 || n == 0)
            return;

        // The n windows cover window + n − 1 samples; touching one more would read past the span.
        describe (x, window, n, window + n - 1);
    }

    /** One result per window of the last call, in the units of the input. */
    QNTArray<T> output;

protected:
    /** Fills output[0 … n − 1] for a call with window and n both at least 1; span = window + n − 1
        is the number of samples of x it may read.
    */
    virtual void describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept = 0;
};
