// The fused biquad cascade. Included inside a fused class's namespace after FMALanes.h; includes
// nothing itself. Defines the kernel under the shared name, so the shared methods file forwards to it.
//
// Transposed direct form II, one sample at a time through the stages:
//     y = x * b0 + s1,  s1 = (x * b1 + s2) - y * a1,  s2 = b2 * x - (y * a2)
// with every product fused into its sum except y * a2, which is rounded first. The stages of a pass
// live in registers for the whole block, as in the shared kernel; that changes no bits, because each
// stage still sees exactly the sequence of values the stage before it produced.

/** Stages one pass over the block holds in registers. */
constexpr unsigned int fusedBiquadStagesPerPass = 4;

template <unsigned int numStagesInPass, typename T>
inline void fusedBiquadPassKernel (T* samples, unsigned int count, const T* coefficients, T* delays)
{
    T b0[numStagesInPass], b1[numStagesInPass], b2[numStagesInPass], a1[numStagesInPass], a2[numStagesInPass];
    T s1[numStagesInPass], s2[numStagesInPass];

    for (unsigned int k = 0; k < numStagesInPass; ++k)
    {
        const T* c = coefficients + 6 * k;
        b0[k] = c[0];
        b1[k] = c[1];
        b2[k] = c[2];
        a1[k] = c[4];
        a2[k] = c[5];
        s1[k] = delays[2 * k];
        s2[k] = delays[2 * k + 1];
    }

    for (unsigned int i = 0; i < count; ++i)
    {
        T x = samples[i];

        for (unsigned int k = 0; k < numStagesInPass; ++k)
        {
            const T y = fma (x, b0[k], s1[k]);
            s1[k] = fnma (y, a1[k], fma (x, b1[k], s2[k]));
            s2[k] = fms (b2[k], x, y * a2[k]);
            x = y;
        }

        samples[i] = x;
    }

    for (unsigned int k = 0; k < numStagesInPass; ++k)
    {
        delays[2 * k] = s1[k];
        delays[2 * k + 1] = s2[k];
    }
}

/** Filters count samples in place through numStages sections: six coefficients per stage (b0, b1,
    b2, a0, a1, a2, already divided by a0; a0 is not read), two registers per stage, read and
    updated. The three arrays must not overlap. No samples or no stages leave everything untouched.
*/
template <typename T>
inline void vBiquadProcessKernel (T* samples, unsigned int count, const T* coefficients, T* delays,
                                  unsigned int numStages)
{
    if (count == 0)
        return;

    for (; numStages >= fusedBiquadStagesPerPass; numStages -= fusedBiquadStagesPerPass)
    {
        fusedBiquadPassKernel<fusedBiquadStagesPerPass> (samples, count, coefficients, delays);
        coefficients += 6 * fusedBiquadStagesPerPass;
        delays += 2 * fusedBiquadStagesPerPass;
    }

    switch (numStages)
    {
        case 1:
            fusedBiquadPassKernel<1> (samples, count, coefficients, delays);
            break;
        case 2:
            fusedBiquadPassKernel<2> (samples, count, coefficients, delays);
            break;
        case 3:
            fusedBiquadPassKernel<3> (samples, count, coefficients, delays);
            break;
        default:
            break;
    }
}
