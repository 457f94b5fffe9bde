#pragma once

/** The four-lane form of QNTConsecRms<double>::processLanes, compiled for AVX2 alone
    (QNTConsecRmsAVX2.cpp). Call it only when QNTExp::form() is avx2. Audio thread; no allocation.
*/
struct QNTConsecRmsAVX2
{
    /** out[r][k] = sqrt (max (S, 0) × scales[r]) for r < count (1 … 4) and k < n, S being the
        sum of x[r][k]² … x[r][k + windows[r] − 1]² formed as QNTConsecRms forms it: the first
        window added up from its start, then each step adding the difference of the square that
        enters and the square that leaves. Every window at least 1, n at least 1.
    */
    static void roots (double const* const* x, const unsigned* windows, const double* scales, double* const* out,
                       unsigned count, unsigned n) noexcept;
};
