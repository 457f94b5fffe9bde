#pragma once

/** The natural exponential of doubles, the same bits on every processor and within 1 ulp of the
    correctly rounded result. The gain computer evaluates several exponentials per sample; glibc's
    exp is not vectorisable, and a vector routine is only usable in the law if its scalar and
    vector forms agree to the bit, so that a render does not depend on the processor it ran on.

    Reduction x = k ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two parts, so k ln 2 is exact), then
    exp (r) from a degree-10 rational form, scaled by 2^k. Only plain multiplications, additions,
    subtractions and one division, in a fixed order: the scalar code, the two-lane SSE4.1 code
    (QNTExpSSE41.h) and the four-lane AVX2 code (QNTExpAVX2.h) compute the same numbers (the vector
    code two of them with the sign turned). Any thread; no allocation.
*/
class QNTExp
{
public:
    /** exp (x): NaN for NaN, +inf above about 709.78, 0 below about -745.13. */
    static double exp (double x) noexcept;

    /** y[i] = exp (x[i]) for n values; x and y may be the same array. In the form form() names,
        the same bits as exp (double) in every form.
    */
    static void exp (double const* x, double* y, unsigned n) noexcept;

    /** exp (double) over a block without the vector path (to compare the two). */
    static void expScalar (double const* x, double* y, unsigned n) noexcept;

    /** The two-lane block form; only where form() is sse41 or avx2. */
    static void expSSE41 (double const* x, double* y, unsigned n) noexcept;

    /** The block forms, and of the limiter's other kernels with the same three forms. */
    enum class Form
    {
        scalar,
        sse41,
        avx2
    };

    /** The form that runs now: the widest the vector library's held class allows (AVX2 from the
        AVX2+FMA class up, SSE4.1 for the SSE4.1, AVX and AVX+FMA classes), never read from the
        processor itself, so that lowering the class for a test or a benchmark lowers this too.
    */
    static Form form() noexcept;

    /** True when form() is avx2. */
    static bool hasAVX2() noexcept;

    /** Inputs in this range take the straight path: there 2^k is a normal number. */
    static constexpr double fastLowest = -708.0;
    static constexpr double fastHighest = 709.0;

    /** The vector forms take the straight path where |k| is at most this (x within about ±707, inside
        the scalar's range), and the scalar code for every other lane.
    */
    static constexpr double largestVectorK = 1020.0;

    // The reduction and the rational form.
    static constexpr double invLn2 = 1.44269504088896338700e+00;
    static constexpr double ln2Hi = 6.93147180369123816490e-01; // low 32 bits zero: k × ln2Hi is exact
    static constexpr double ln2Lo = 1.90821492927058770002e-10;
    static constexpr double roundingShift = 6755399441055744.0; // 1.5 × 2^52: adding it rounds to an integer
    static constexpr double p1 = 1.66666666666666019037e-01;
    static constexpr double p2 = -2.77777777770155933842e-03;
    static constexpr double p3 = 6.61375632143793436117e-05;
    static constexpr double p4 = -1.65339022054652515390e-06;
    static constexpr double p5 = 4.13813679705723846039e-08;
};
