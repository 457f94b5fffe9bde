// The biquad cascade, written once for all implementations.
// Included inside an implementation's namespace after its Lanes header; includes nothing itself.
//
// Transposed direct form II, one sample at a time through the stages. The recursion has no lanes
// to spread over, so the instruction set changes only the encoding: every product, sum and
// difference is rounded by itself in the order below, which makes the results bit-identical on
// every implementation and with the cascade classes' own per-sample path.
//
// Speed comes from the registers, not from lanes: a pass copies its stages' coefficients and
// state into locals (which nothing else can alias), runs the whole block and writes the state
// back once. The state then never goes through memory inside the recursion, and consecutive
// samples overlap in the processor's pipeline through the stages.

/** Stages one pass over the block holds in registers. A longer cascade takes one further pass per
    group of stages: each stage still sees exactly the sequence of values the stage before it
    produced, so the results are the same bits as running every stage on each sample in turn.
*/
constexpr unsigned int biquadStagesPerPass = 4;

/** Runs count samples in place through numStagesInPass (1 to biquadStagesPerPass) stages, with
    their coefficients and registers held in locals for the whole block.
*/
template <unsigned int numStagesInPass, typename T>
inline void vBiquadPassKernel (T* samples, unsigned int count, const T* coefficients, T* delays)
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
            const T y = (b0[k] * x) + s1[k];
            s1[k] = ((x * b1[k]) + s2[k]) - (a1[k] * y);
            s2[k] = (b2[k] * x) - (a2[k] * y);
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

/** Filters count samples in place through numStages sections.
    coefficients: six per stage (b0, b1, b2, a0, a1, a2, already divided by a0; a0 is not read).
    delays: two registers per stage (s1, s2), read and updated.
    The three arrays must not overlap: a pass reads its coefficients and registers before the block
    and writes the registers back only after it.
*/
template <typename T>
inline void vBiquadProcessKernel (T* samples, unsigned int count, const T* coefficients, T* delays,
                                  unsigned int numStages)
{
    if (count == 0)
        return;

    for (; numStages >= biquadStagesPerPass; numStages -= biquadStagesPerPass)
    {
        vBiquadPassKernel<biquadStagesPerPass> (samples, count, coefficients, delays);
        coefficients += 6 * biquadStagesPerPass;
        delays += 2 * biquadStagesPerPass;
    }

    switch (numStages)
    {
        case 1:
            vBiquadPassKernel<1> (samples, count, coefficients, delays);
            break;
        case 2:
            vBiquadPassKernel<2> (samples, count, coefficients, delays);
            break;
        case 3:
            vBiquadPassKernel<3> (samples, count, coefficients, delays);
            break;
        default:
            break;
    }
}
