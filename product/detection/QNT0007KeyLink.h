#pragma once

/** The stereo link's one pass over both key channels: their magnitudes (the second weighted when
    asked) and how far each lies below the larger of the two. Exact operations only, so that every
    form gives the same bits as separate magnitude, weighting, maximum and difference passes. Each
    call runs the form QNTExp::form() allows: one compiled for AVX2 (QNT0007KeyLinkAVX2.cpp) or
    the baseline one. Any thread; allocates nothing.
*/
struct QNT0007KeyLink
{
    /** ownFirst = |first|, ownSecond = |second| (times weight when weighted), m = max (ownFirst,
        ownSecond), belowFirst = m − ownFirst, belowSecond = m − ownSecond, for n elements. The
        outputs must not overlap the inputs or each other.
    */
    static void magnitudes (const double* first, const double* second, bool weighted, double weight, double* ownFirst,
                            double* ownSecond, double* belowFirst, double* belowSecond, unsigned n) noexcept;

    static void magnitudesAVX2 (const double* first, const double* second, bool weighted, double weight,
                                double* ownFirst, double* ownSecond, double* belowFirst, double* belowSecond,
                                unsigned n) noexcept;
};
