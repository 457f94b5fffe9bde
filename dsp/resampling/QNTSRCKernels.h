#pragma once

/** The two-times up-sampler's inner loop over a symmetric filter split into its even and odd
    taps (P = pairs): for every input position m,
        even[m] = sum over i < P of e[i] (x[m + i] + x[m + 2P - i]), then + e[P] x[m + P],
        odd[m]  = sum over i < P of o[i] (x[m + 1 + i] + x[m + 2P - i]),
    summed in that order, each pair added before its multiply, so each output has the bits of the
    vector library's symmetric FIR over the same branch. Both branches share the mirrored samples,
    which one pass loads once. interleave then writes float (even[m]) and float (odd[m]) as
    output samples 2m and 2m + 1.
    Each form matches one class of the vector library: the AVX2 form rounds each multiply-add once
    (the fused classes), the SSE4.1 form twice. Both take the taps spread, each four times in a row
    (e[4i] = e[4i + 1] = e[4i + 2] = e[4i + 3], the same for o), starting at a multiple of 16
    bytes, so that a multiply reads a whole vector of one tap from memory. Any thread; allocates
    nothing. Includes nothing, so that the forms' sources compile no inline function the rest of
    the program shares.
*/
struct QNTSRCKernels
{
    static void upTwoPhaseAVX2 (const double* x, const double* e4, const double* o4, unsigned pairs, double* even,
                                double* odd, unsigned n) noexcept;
    static void upTwoPhaseSSE41 (const double* x, const double* e4, const double* o4, unsigned pairs, double* even,
                                 double* odd, unsigned n) noexcept;
    /** The two-times down-sampler over the even and odd samples of its input (rows E and O, P = pairs):
            out[k] = sum over i < P of e[i] (E[k + i] + E[k + 2P - i]), then + e[P] E[k + P],
                     then + sum over i < P of o[i] (O[k + i] + O[k + 2P - 1 - i]),
        summed in that order, each multiply-add rounded as the form's class rounds it: the bits of
        the vector library's symmetric FIR over the even branch, then over the odd one
        accumulating. Taps spread as for the up-sampler; the SSE4.1 form also takes both rows at
        a multiple of 16 bytes.
    */
    static void downTwoPhaseAVX2 (const double* evenRow, const double* oddRow, const double* e4, const double* o4,
                                  unsigned pairs, double* out, unsigned n) noexcept;
    static void downTwoPhaseSSE41 (const double* evenRow, const double* oddRow, const double* e4, const double* o4,
                                   unsigned pairs, double* out, unsigned n) noexcept;
    static void interleaveAVX2 (const double* even, const double* odd, float* out, unsigned n) noexcept;
    static void interleaveSSE41 (const double* even, const double* odd, float* out, unsigned n) noexcept;
};
