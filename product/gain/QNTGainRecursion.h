#pragma once

/** The per-sample part of the limiter's gain law for up to four independent passes (two stages
    times two channels), stepped side by side: each pass is a one-pole smoother in dB whose
    coefficient comes from two exponentials of its own previous output, so within a pass nothing
    can run ahead, but the passes fill the lanes of one vector. The level statistics arrive
    precomputed. The scalar, SSE4.1 and AVX2 forms give the same bits (QNTExp). Audio thread; no allocation.
*/
class QNTGainRecursion
{
public:
    static constexpr unsigned maxLanes = 4;

    /** One pass: its statistics for n samples, its output curve (dB) and its law's constants. */
    struct Lane
    {
        const double* peak = nullptr;   // sliding maximum of the detector
        const double* peakDb = nullptr; // the same in dB
        const double* mean = nullptr;   // sliding RMS, doubled
        double* curve = nullptr;        // output, dB
        double state = 0.0;             // dB, in and out
        double attackFactor = 0.0;      // attack ms × attack control
        double releaseScaled = 0.0;     // release ms × release control
        double releaseFloorMs = 0.0;
        double lowest = 0.0; // out: the smallest state of the call, dB (+inf when n is 0)
    };

    /** What all passes share. */
    struct Shared
    {
        const double* boostMs = nullptr; // ratio-change release boost, per sample
        double lt = 0.0;                 // ln of the clamped release-depth base; 0 when depth does not matter
        double k = 0.0;                  // -1000 / sample rate
        double ratioFactor = 0.0;

        /** When set, each curve receives the linear gain exp (state × ln 10 / 20) instead of the
            state in dB; with Lane::lowest the caller then needs no second pass over the curves.
        */
        bool toGain = false;
    };

    /** Runs numLanes (1 … 4) passes over n samples, updating each lane's state, in the form
        QNTExp::form() names.
    */
    static void run (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept;

    /** The scalar form (to compare the vector forms with). */
    static void runScalar (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept;

    /** Two pairs of lanes; only where QNTExp::form() is sse41 or avx2. */
    static void runSSE41 (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept;

    /** The four-lane form; only where QNTExp::form() is avx2. */
    static void runAVX2 (Lane* lanes, unsigned numLanes, const Shared& shared, unsigned n) noexcept;

    /** The law's ceiling in dBFS and ln 0.85, its attack shortening per dB of overshoot. */
    static constexpr double ceilingDb = -0.1;
    static constexpr double lnOf085 = -0.16251892949777494;

    /** ln 10 / 20: dB to nepers. */
    static constexpr double decibelsToNeper = 0.11512925464970228;
};
