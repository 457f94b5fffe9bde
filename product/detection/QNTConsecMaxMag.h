#pragma once

#include "product/detection/QNTConsec.h"

/** Sliding maximum of the magnitude over a window, at constant cost per sample whatever the
    window length (running maxima backward and forward from anchors one window apart, the forward
    runs taking the element-wise maximum as they go). Audio thread only.
*/
template <typename T> class QNTConsecMaxMag : public QNTConsec<T>
{
public:
    /** maxOutputs: the largest n of a call; maxSpan: the largest window + n of a call. */
    QNTConsecMaxMag (unsigned maxOutputs, unsigned maxSpan);

    /** Set by the owner when every input it passes is already a magnitude (no negative values):
        the input is then read as it is instead of through a copy of its magnitudes.
    */
    bool inputIsMagnitude = false;

    /** out[k] = ln (output[k]) × scale for k < n, one logarithm per run of equal values (a sliding
        maximum holds each value for many samples), the runs found eight samples at a time. Returns
        whether any value written exceeds `above`. n at most the last call's count.
    */
    bool scaledLog (double* out, unsigned n, double scale, double above) const noexcept;

protected:
    /** output[k] = max |x[k … k + window − 1]|. */
    void describe (T const* x, unsigned window, unsigned n, unsigned span) noexcept override;

private:
    QNTArray<T> magnitudes;
    QNTArray<T> backward;
};
