#pragma once

/** The colour stage of a stereo block in one pass over its samples: each sample of both channels
    goes through every filter, transfer curve and blend of both parts once, its intermediates kept
    in registers, the left channel in the lower lane and the right in the upper. Each lane rounds as
    the separate block passes' operations do, in their order: the unfused first- and second-order
    sections of QNTBiquad's paired stages and the unfused table lookup's vector body (a product two
    coefficients share is made once, a curve's step to its next entry is stored rather than
    recomputed: the same roundings), so the forms below give the same bits as each other.

    Three forms: a baseline one, one compiled for SSE4.1 (QNT0007DSPColourSSE41.cpp), to be called
    only where QNTExp::form() is sse41 or avx2, and one compiled for AVX2 (QNT0007DSPColourAVX2.cpp),
    only where it is avx2. Audio thread; allocates nothing. This header includes nothing, so that
    the wider forms' sources compile no inline function the rest of the program shares.
*/
struct QNT0007DSPColour
{
    /** One filter section of one channel: its coefficients (b0, b1, b2, a0, a1, a2) and its two
        registers, updated in place.
    */
    struct Section
    {
        const double* coefficients = nullptr;
        double* delays = nullptr;
    };

    /** How the shaping stage's result y replaces its input x. */
    enum class Blend
    {
        ramp,     // x + cA (y - x), cA per sample
        none,     // x unchanged
        full,     // y
        constant, // y cA + x (1 - cA)
    };

    /** One block: the settled sections of both channels' filters (index 0 left, 1 right), the two
        curves as layOutCurve writes them, and the amounts. Each first-order section has b1 = b0
        or b1 = -b0 as marked (a first-order Butterworth design does), which saves a multiply per
        section.
    */
    struct Block
    {
        Section lows[2];             // A: first-order low-pass (b1 = b0)
        Section directLowPass[2];    // C: first-order low-pass (b1 = b0)
        Section shapedHighPass[2];   // B: first-order high-pass (b1 = -b0)
        Section tiltLowPass[2];      // D's first section: first-order low-pass (b1 = b0)
        Section tiltShelf[2];        // D's second section: second order
        Section harmonicHighPass[2]; // E: first-order high-pass (b1 = -b0)
        const double* curve1 = nullptr;
        const double* curve2 = nullptr;
        double* left = nullptr;
        double* right = nullptr;
        Blend blend = Blend::none;
        const double* blendAmounts = nullptr; // cA per sample, read when ramping
        double blendAmount = 0.0;             // cA otherwise
        const double* harmonics = nullptr;    // cB per sample
        const double* direct = nullptr;       // cC per sample
        // True when every cB and cC is the constant below; a ramping blend reads the buffers.
        bool steadyAmounts = false;
        double harmonicsAmount = 0.0;
        double directAmount = 0.0;
        unsigned n = 0;
    };

    /** Writes a curve of numEntries entries in the form the kernel reads: the entries, then each
        entry's difference to the next one (0 for the last). curve holds 2 numEntries values.
        Set-up only.
    */
    static void layOutCurve (const double* entries, unsigned numEntries, double* curve) noexcept;

    /** The baseline form. */
    static void run (const Block& block) noexcept;

    /** The SSE4.1 form: the same bits. */
    static void runSSE41 (const Block& block) noexcept;

    /** The AVX2 form: the same bits. */
    static void runAVX2 (const Block& block) noexcept;
};
