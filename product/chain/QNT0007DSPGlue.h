#pragma once

/** The limiter's whole-block passes between its float edges and its double processing: widening
    the input, narrowing for the band split and the output, and recombining the bands. Exact
    conversions and separately rounded products and sums, so that every form gives the same bits.
    Each call runs the form QNTExp::form() allows: one compiled for AVX2 (QNT0007DSPGlueAVX2.cpp)
    or the baseline one. Any thread; allocates nothing. Includes nothing, so that the AVX2 form's
    source compiles no inline function the rest of the program shares.
*/
struct QNT0007DSPGlue
{
    /** out[i] = in[i] as a double. */
    static void widen (const float* in, double* out, unsigned n) noexcept;

    /** out[i] = in[i] as a double, times gain. */
    static void widen (const float* in, double gain, double* out, unsigned n) noexcept;

    /** out[i] = in[i] as a double, times gains[i]. */
    static void widen (const float* in, const double* gains, double* out, unsigned n) noexcept;

    /** out[i] = in[i] rounded to float. */
    static void narrow (const double* in, float* out, unsigned n) noexcept;

    /** out[i] = b first[i] + (delayed[i] - b) second[i], b = band[i] as a double: each band of the
        split under its own gain.
    */
    static void recombine (const float* band, const double* delayed, const double* first, const double* second,
                           double* out, unsigned n) noexcept;

    /** The forms, for the dispatching calls above. */
    struct Forms;
};

struct QNT0007DSPGlue::Forms
{
    static void widenAVX2 (const float* in, double* out, unsigned n) noexcept;
    static void widenAVX2 (const float* in, double gain, double* out, unsigned n) noexcept;
    static void widenAVX2 (const float* in, const double* gains, double* out, unsigned n) noexcept;
    static void narrowAVX2 (const double* in, float* out, unsigned n) noexcept;
    static void recombineAVX2 (const float* band, const double* delayed, const double* first, const double* second,
                               double* out, unsigned n) noexcept;
};
