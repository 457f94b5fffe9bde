#pragma once

/** The stereo link's passes over both key channels: their magnitudes (the second weighted when
    asked) and how far each lies below the larger of the two, and, where the vector library's class
    fuses multiply-adds, the whole link in one pass. Exact operations only, or the one fused
    multiply-add the library's own pass would take, so that every form gives the same bits as
    separate magnitude, weighting, maximum, difference and multiply-add passes. Any thread;
    allocates nothing. Includes nothing, so that the AVX2 form's source compiles no inline function
    the rest of the program shares.
*/
struct QNT0007KeyLink
{
    /** ownFirst = |first|, ownSecond = |second| (times weight when weighted), m = max (ownFirst,
        ownSecond), belowFirst = m − ownFirst, belowSecond = m − ownSecond, for n elements, two
        lanes at a time. The outputs must not overlap the inputs or each other.
    */
    static void magnitudes (const double* first, const double* second, bool weighted, double weight, double* ownFirst,
                            double* ownSecond, double* belowFirst, double* belowSecond, unsigned n) noexcept;

    /** The same magnitudes, each then moved towards m by share with one rounding: own = fma (m − own,
        share, own). Compiled for AVX2 and FMA (QNT0007KeyLinkAVX2.cpp): call it only when
        QNTExp::hasAVX2(). The outputs must not overlap the inputs or each other.
    */
    static void linkAVX2 (const double* first, const double* second, bool weighted, double weight, double share,
                          double* ownFirst, double* ownSecond, unsigned n) noexcept;
};
