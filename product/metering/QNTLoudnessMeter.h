#pragma once

#include "dsp/host/QNTAudioBuffer.h"
#include "dsp/delay/QNTCircularBuffer.h"
#include "vector/array/QNTArray.h"
#include "vector/biquad/vQNT_biquad.h"

#include <vector>

/** Loudness of a programme as ITU-R BS.1770 and EBU R128 define it: K-weighting, momentary
    (400 ms) and short-term (3 s) loudness every 100 ms, integrated loudness with the absolute
    (-70 LUFS) and relative (-10 LU) gates, and the loudness range of EBU Tech 3342 from a
    quantile summary of the gated short-term values.

    Built for a channel count and a sample rate on the thread that builds the DSP (it allocates
    everything there); fed and read on the audio thread. Readings accumulate from construction or
    the last reset. Values are in LUFS (loudness) and LU (range).
*/
class QNTLoudnessMeter
{
public:
    /** The measures, numbered as the reported kinds. */
    enum Kind
    {
        integratedRelative = 0, ///< integrated loudness + 23 (LU relative to -23 LUFS)
        integrated = 1,         ///< integrated loudness, LUFS
        momentary = 2,          ///< momentary loudness, LUFS
        maximumMomentary = 3,   ///< highest momentary loudness since the reset
        shortTerm = 4,          ///< short-term loudness, LUFS
        maximumShortTerm = 5,   ///< highest short-term loudness since the reset
        loudnessRange = 6       ///< loudness range, LU
    };

    /** A meter for numChannels channels at sampleRate Hz, fed blocks of at most maxBlockSize
        frames; reports integrated loudness and loudness range. Throws std::bad_alloc.
    */
    QNTLoudnessMeter (unsigned numChannels, double sampleRate, unsigned maxBlockSize);

    /** Measures the first numFrames (at most the largest block) frames of the block's channels.
        Audio thread; allocates nothing.
    */
    void process (const QNTAudioBuffer<double>& block, unsigned numFrames) noexcept;

    /** Forgets everything measured: filter states, queued samples, gates and readings. */
    void reset() noexcept;

    /** The reported value of a kind, rounded to 0.1: false (and value untouched) when the kind is
        not reported or has no valid reading yet (integrated loudness needs a gated block above
        -70 LUFS, the range 3 s of audio above -70 LUFS).
    */
    bool getReported (int kind, float& value) const noexcept;

    /** The latest reading of a kind without rounding; false when it has none. */
    bool getReading (int kind, double& value) const noexcept;

    /** Samples per hop, momentary window and short-term window at the meter's rate. */
    unsigned getHop() const noexcept { return hop; }
    unsigned getMomentaryWindow() const noexcept { return momentaryWindow; }
    unsigned getShortTermWindow() const noexcept { return shortTermWindow; }

    /** Entries of the quantile summary that the loudness range is read from. */
    unsigned getRangeSummarySize() const noexcept { return static_cast<unsigned> (summary.size()); }

    /** Both channels' K-weighting of l and r (n frames) into outL and outR, converted to single
        precision on the way; the same bits as the cast followed by each channel's own unfused
        cascade. Two sections per channel; n at least 1. Audio thread; no allocation.
    */
    static void weightPair (vQNT_biquad::Biquad<float>& left, vQNT_biquad::Biquad<float>& right, const double* l,
                            const double* r, float* outL, float* outR, unsigned n) noexcept;
    /** weightPair compiled for AVX2 (QNTLoudnessMeterAVX2.cpp); only where QNTExp::form() is avx2. */
    static void weightPairAVX2 (vQNT_biquad::Biquad<float>& left, vQNT_biquad::Biquad<float>& right, const double* l,
                                const double* r, float* outL, float* outR, unsigned n) noexcept;

private:
    struct Result
    {
        double value = 0.0;
        bool valid = false;
    };

    // Mean squares of consecutive hops, oldest first, at most capacity of them, each with the
    // number of its hop counted from the last reset.
    struct HopList
    {
        std::vector<double> values;
        std::vector<unsigned long long> hops;
        unsigned first = 0;
        unsigned count = 0;

        void dropOldest() noexcept;
        void append (double meanSquare, unsigned long long hopNumber) noexcept;
        double sum() const noexcept;
        /** The mean square of the numbered hop when the list holds it. */
        bool find (unsigned long long hopNumber, double& meanSquare) const noexcept;
    };

    // One value of the quantile summary: g values are represented, delta is the rank uncertainty.
    struct SummaryEntry
    {
        double value;
        long g;
        long delta;
    };

    bool isEnabled (int kind) const noexcept { return (enabledKinds & (1u << kind)) != 0; }
    /** Sums the window's hop mean squares over the channels; a hop that `known` (when given)
        already holds is taken from it rather than measured again.
    */
    double windowPower (std::vector<HopList>& lists, unsigned start, const std::vector<HopList>* known) noexcept;
    /** Drops the oldest hop from the queue, counting it. */
    void consumeHop() noexcept
    {
        queue.consume (hop);
        ++consumedHops;
    }
    /** reset without zeroing the rings' samples: every position, sum and result. */
    void resetState() noexcept;
    void updateMomentary (double power) noexcept;
    void updateIntegrated (double power) noexcept;
    void updateShortTerm (double power) noexcept;
    void updateRange (double loudness) noexcept;
    double rangeQuantile (double gate, double fraction) const noexcept;

    unsigned channels;
    unsigned maxBlock;
    unsigned enabledKinds = 0;
    bool momentaryPath = false;
    bool shortTermPath = false;
    unsigned shortTermWindow;
    unsigned momentaryWindow;
    unsigned hop;

    QNTAudioBuffer<float> weighted;
    std::vector<vQNT_biquad::Biquad<float>> weighting;
    QNTCircularBuffer<float> queue;
    unsigned momentaryOffset = 0;
    unsigned long long consumedHops = 0; // hops consumed from the queue since the last reset
    std::vector<HopList> momentaryLists;
    std::vector<HopList> shortTermLists;

    long gatedCount = 0;
    double gatedMean = 0.0;
    QNTCircularBuffer<float> gatedHistory;
    QNTArray<float> gatedScratch;

    std::vector<SummaryEntry> summary;
    long summaryValues = 0;
    long double rangeGateMean = 0.0L;
    long rangeGateCount = 0;

    Result results[7];
};
