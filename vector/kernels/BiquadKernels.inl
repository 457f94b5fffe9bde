// The biquad cascade, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.
//
// Transposed direct form II, one sample at a time through every stage. The recursion has no lanes
// to spread over, so the instruction set changes only the encoding: every product, sum and
// difference is rounded by itself in the order below, which makes the results bit-identical on
// every implementation and with the cascade classes' own per-sample path.

/** Filters count samples in place through numStages sections.
    coefficients: six per stage (b0, b1, b2, a0, a1, a2, already divided by a0; a0 is not read).
    delays: two registers per stage (s1, s2), read and updated.
*/
template <typename T>
inline void vBiquadProcessKernel (T* samples, unsigned int count, const T* coefficients, T* delays,
                                  unsigned int numStages)
{
    for (unsigned int i = 0; i < count; ++i)
    {
        T x = samples[i];

        for (unsigned int k = 0; k < numStages; ++k)
        {
            const T* c = coefficients + 6 * static_cast<unsigned long> (k);
            T* s = delays + 2 * static_cast<unsigned long> (k);

            const T y = (c[0] * x) + s[0];
            const T s1 = ((x * c[1]) + s[1]) - (c[4] * y);
            const T s2 = (c[2] * x) - (c[5] * y);
            s[0] = s1;
            s[1] = s2;
            x = y;
        }

        samples[i] = x;
    }
}
