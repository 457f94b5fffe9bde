#pragma once

/** The AVX2 form of QNTConsecMaxMag<double>::scaledLog, compiled for AVX2 alone
    (QNTConsecMaxMagAVX2.cpp). Call it only when QNTExp::form() is avx2. Any thread.
*/
struct QNTConsecMaxMagAVX2
{
    /** out[k] = ln (x[k]) × scale for k < n, one logarithm per run of equal values; returns
        whether any value written exceeds `above`.
    */
    static bool scaledLog (double const* x, double* out, unsigned n, double scale, double above) noexcept;
};
