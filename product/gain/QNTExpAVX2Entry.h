#pragma once

/** The AVX2 block form of QNTExp::exp, compiled for AVX2 alone (QNTExpAVX2.cpp). Call it only
    when QNTExp::form() is avx2. Any thread.
*/
struct QNTExpAVX2Entry
{
    /** y[i] = exp (x[i]), the same bits as QNTExp::exp; x and y may be the same array. */
    static void exp (double const* x, double* y, unsigned n) noexcept;
};
