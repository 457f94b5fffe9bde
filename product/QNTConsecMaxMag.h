#pragma once

#include "product/QNTConsec.h"

#include <cstdint>
#include <vector>

/** Sliding maximum of the magnitude over a window, at constant cost per sample whatever the
    window length (running maxima over window-sized blocks, forward and backward, then one
    element-wise maximum). Audio thread only.
*/
template <typename T>
class QNTConsecMaxMag : public QNTConsec<T>
{
public:
    /** maxOutputs: the largest n of a call; maxSpan: the largest window + n of a call. */
    QNTConsecMaxMag (unsigned maxOutputs, unsigned maxSpan);

    /** Set by the owner when every input it passes is already a magnitude (no negative values):
        the input is then read as it is instead of through a copy of its magnitudes.
    */
    bool inputIsMagnitude = false;

    /** The same results as process (x, window, n). When continues is true, x must carry on from
        the last call: its first window − 1 samples are, unchanged, the last window − 1 of the last
        call's span, and the window is the same; only the n new samples are then looked at, against
        the candidates for the maximum kept from the last call (a queue of falling values). With
        continues false the span is taken afresh. window + n must not exceed the constructor's
        maxSpan. Audio thread; no allocation.
    */
    void processContinuing (T const* x, unsigned window, unsigned n, bool continues) noexcept;

protected:
    /** output[k] = max |x[k … k + window − 1]|. */
    void describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept override;

private:
    void push (T value) noexcept;

    QNTArray<T> magnitudes;
    // The candidates: positions (counted from the last fresh start) and values, in a ring of a
    // power-of-two size; values fall from front to back.
    std::vector<std::uint64_t> candidatePositions;
    QNTArray<T> candidateValues;
    std::uint64_t ringMask = 0;
    std::uint64_t front = 0;
    std::uint64_t back = 0;
    std::uint64_t nextPosition = 0;
    QNTArray<T> forward;
    QNTArray<T> backward;
};
