// The up-sampler's loops of QNTSRCKernels, written once over a lane type V that gives loadu,
// storeu, set1, add, mulAdd (a * b + c, rounded as the matching vector class rounds it), mulAdd1
// (the same on one double), inRegister (its argument, kept in a register where the instruction set
// lets an add read the other operand from memory: the compiler would otherwise fold the shared
// mirrored load into both adds and load each forward sample separately), narrow (a vector of
// doubles to as many floats) and storeInterleaved (two such vectors of floats zipped: a[0], b[0],
// a[1], b[1], ...). Included inside an anonymous namespace by each form's source.

// The windows of neighbouring outputs overlap, and at -O3 GCC carries loads from one pass of the
// tap loop to later ones in more registers than there are, spilling them: loads from the cache
// are cheaper.
// The taps are spread (each four times in a row); the loop reads one of each four.
template <typename V>
__attribute__ ((optimize ("no-predictive-commoning"))) inline void
upTwoPhaseLoop (const double* x, const double* e, const double* o, unsigned pairs, double* even, double* odd,
                unsigned n, unsigned m = 0) noexcept
{
    constexpr unsigned lanes = V::lanes;
    // Four vectors of outputs per pass share each broadcast tap; eight sums, the two taps and the
    // three loads fill the sixteen registers without spilling.
    constexpr unsigned width = 4;
    const unsigned mirror = 2 * pairs;

    for (; m + width * lanes <= n; m += width * lanes)
    {
        typename V::T sumEven[width];
        typename V::T sumOdd[width];

        for (unsigned u = 0; u < width; ++u)
            sumEven[u] = sumOdd[u] = V::zero();

        for (unsigned i = 0; i < pairs; ++i)
        {
            const auto te = V::set1 (e[4 * i]);
            const auto to = V::set1 (o[4 * i]);

            for (unsigned u = 0; u < width; ++u)
            {
                const double* p = x + m + u * lanes;
                const auto back = V::inRegister (V::loadu (p + mirror - i));
                sumEven[u] = V::mulAdd (V::add (V::loadu (p + i), back), te, sumEven[u]);
                sumOdd[u] = V::mulAdd (V::add (V::loadu (p + i + 1), back), to, sumOdd[u]);
            }
        }

        const auto centre = V::set1 (e[4 * pairs]);

        for (unsigned u = 0; u < width; ++u)
        {
            sumEven[u] = V::mulAdd (V::loadu (x + m + u * lanes + pairs), centre, sumEven[u]);
            V::storeu (even + m + u * lanes, sumEven[u]);
            V::storeu (odd + m + u * lanes, sumOdd[u]);
        }
    }

    for (; m + lanes <= n; m += lanes)
    {
        const double* p = x + m;
        auto sumEven = V::zero();
        auto sumOdd = V::zero();

        for (unsigned i = 0; i < pairs; ++i)
        {
            const auto back = V::loadu (p + mirror - i);
            sumEven = V::mulAdd (V::add (V::loadu (p + i), back), V::set1 (e[4 * i]), sumEven);
            sumOdd = V::mulAdd (V::add (V::loadu (p + i + 1), back), V::set1 (o[4 * i]), sumOdd);
        }

        sumEven = V::mulAdd (V::loadu (p + pairs), V::set1 (e[4 * pairs]), sumEven);
        V::storeu (even + m, sumEven);
        V::storeu (odd + m, sumOdd);
    }

    for (; m < n; ++m)
    {
        const double* p = x + m;
        double sumEven = 0.0;
        double sumOdd = 0.0;

        for (unsigned i = 0; i < pairs; ++i)
        {
            sumEven = V::mulAdd1 (p[i] + p[mirror - i], e[4 * i], sumEven);
            sumOdd = V::mulAdd1 (p[i + 1] + p[mirror - i], o[4 * i], sumOdd);
        }

        even[m] = V::mulAdd1 (p[pairs], e[4 * pairs], sumEven);
        odd[m] = sumOdd;
    }
}

template <typename V>
inline void interleaveLoop (const double* even, const double* odd, float* out, unsigned n) noexcept
{
    unsigned m = 0;

    // Each vector of doubles narrowed as static_cast narrows each element (both round to nearest
    // under the thread's rounding mode), then the two branches zipped.
    for (; m + V::lanes <= n; m += V::lanes)
        V::storeInterleaved (out + 2 * m, V::narrow (V::loadu (even + m)), V::narrow (V::loadu (odd + m)));

    for (; m < n; ++m)
    {
        out[2 * m] = static_cast<float> (even[m]);
        out[2 * m + 1] = static_cast<float> (odd[m]);
    }
}
