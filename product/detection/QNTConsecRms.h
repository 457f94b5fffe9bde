#pragma once

#include "product/detection/QNTConsec.h"

/** Sliding RMS level over a window: one vector square, one running window sum and one square
    root per sample. With `doubled` set the mean square is doubled, so that a sine measured over
    whole periods reads its peak. Audio thread only.
*/
template <typename T> class QNTConsecRms : public QNTConsec<T>
{
public:
    /** maxOutputs: the largest n of a call; maxSpan: the largest window + n of a call. */
    QNTConsecRms (unsigned maxOutputs, unsigned maxSpan);

    /** Doubles the mean square (set by the owner before processing). */
    bool doubled = false;

    /** The same as process (x, window, n) on this detector and process (otherX, otherWindow, n)
        on other, in one pass: the two running sums are independent chains of additions, which
        the processor overlaps when they step together. Results are the same bits as two calls.
        other must be a different detector.
    */
    void processPair (T const* x, unsigned window, QNTConsecRms& other, T const* otherX, unsigned otherWindow,
                      unsigned n) noexcept;

    /** process (x[r], windows[r], n) on detectors[r] for r < count (1 … 4). Where the four-lane
        form runs (QNTExp::form() avx2) the running sums step in the lanes of one register and the
        squares are formed as they are needed; elsewhere the detectors go in pairs (processPair).
        The same bits as separate calls either way. The detectors must differ from each other.
    */
    static void processLanes (QNTConsecRms* const* detectors, T const* const* x, const unsigned* windows,
                              unsigned count, unsigned n) noexcept;

protected:
    /** output[k] = sqrt (sum of x² over x[k … k + window − 1] × s), s = 1/window or 2/window. */
    void describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept override;

private:
    QNTArray<T> squares;
};
