/*
 * Measures loudness from K-weighted audio. process filters each channel to float, appends it to a
 * multichannel ring, and slides momentary and short-term windows across that ring one hop at a
 * time. Each window's power is the sum over channels of mean-square values cached per hop in
 * HopList rings. Momentary values feed a gated running mean and a history of gated powers for
 * integrated loudness, while short-term values above the absolute gate feed a quantile summary
 * that yields the loudness range. Only the kinds in requestedKinds are enabled, and they decide
 * which paths run; the constructor sizes every buffer so that process and reset do not allocate.
 */
#include "product/metering/QNTLoudnessMeter.h"

#include "platform/accelerate/vDSPStatistics.h"
#include "product/gain/QNTExp.h"
#include "vector/QNTSIMDChoice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <emmintrin.h>
#include <limits>

namespace
{
#include "product/metering/QNTLoudnessMeterKernel.inl"

// The product reports integrated loudness and loudness range.
constexpr int requestedKinds[] = {QNTLoudnessMeter::integrated, QNTLoudnessMeter::loudnessRange};

// Number of gated momentary powers kept for the integrated average; when full, the oldest is
// dropped before each write.
constexpr unsigned gatedHistoryCapacity = 10000;
// Sets the summary's rank tolerance, floor(values × 2 × epsilon); after 300 values it is 3.
constexpr double epsilon = 0.005;
// Once the summary holds more than this many entries, each insertion is followed by a compression
// pass.
constexpr size_t summaryCompressionThreshold = 1000;

// Room for the quantile summary, reserved up front so that insertions never allocate. Compression
// keeps it near its threshold; should it ever fill, a further value is left out of the range.
constexpr size_t summaryCapacity = 16384;

// Momentary loudness at or below this is left out of the integrated value; short-term loudness at
// or below it is left out of the range.
constexpr double absoluteGate = -70.0;

// Rounds to the nearest sample: at 48000 Hz, 0.4 s gives 19200 and 0.1 s gives 4800.
unsigned roundedSamples (double seconds, double sampleRate)
{
    return static_cast<unsigned> (std::round (seconds * sampleRate));
}

// 10 × log10(power) − 0.691, with a single rounding through fma; a power of 1 gives −0.691.
double loudnessOf (double power) { return std::fma (10.0, std::log10 (power), -0.691); }

// Reported values are rounded to 0.1 in single precision, halves away from zero.
float roundToTenth (double value)
{
    // Example: 12.36 scales to 123.6, is nudged to about 124.1, truncates to 124 and returns about
    // 12.4; −0.26 goes to −2.6, about −3.1, then −3, so −0.3.
    const float scaled = static_cast<float> (value) / 0.1f;
    const float nudged = scaled + (scaled < 0.0f ? -0.49999997f : 0.49999997f);
    return std::trunc (nudged) * 0.1f;
}

// The K-weighting pre-filter at the running rate: a +4 dB high shelf near 1.5 kHz and a high-pass
// near 38 Hz; five coefficients per section (b0, b1, b2, a1, a2), divided by a0.
void designKWeighting (double sampleRate, double* rows)
{
    {
        // w shrinks as the rate grows, so the same constants give the section at any rate; rows 0
        // to 4 hold this section.
        const double w = 9429.708229593432 / sampleRate;
        const double s = std::sin (w);
        const double c = std::cos (w);
        const double a = 1.2589254117941673;
        const double root = 1.5867737153067336;
        const double a0 = (a + 1.0) - (a - 1.0) * c + root * s;
        rows[0] = a * ((a + 1.0) + (a - 1.0) * c + root * s) / a0;
        rows[1] = -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0;
        rows[2] = a * ((a + 1.0) + (a - 1.0) * c - root * s) / a0;
        rows[3] = 2.0 * ((a - 1.0) - (a + 1.0) * c) / a0;
        rows[4] = ((a + 1.0) - (a - 1.0) * c - root * s) / a0;
    }

    {
        // Rows 5 to 9 hold the high-pass section; its b0 and b2 are equal, so row 7 copies row 5.
        const double w = 239.6107310591773 / sampleRate;
        const double s = std::sin (w);
        const double c = std::cos (w);
        const double alpha = s / 1.000672970197682;
        const double g = 1.003713542945104;
        rows[5] = ((1.0 + c) * 0.5 * g) / (1.0 + alpha);
        rows[6] = -(1.0 + c) * g / (1.0 + alpha);
        rows[7] = rows[5];
        rows[8] = -2.0 * c / (1.0 + alpha);
        rows[9] = (1.0 - alpha) / (1.0 + alpha);
    }
}
} // namespace

// The list is a ring: first indexes the oldest slot and count the filled ones; on an empty list
// this does nothing.
void QNTLoudnessMeter::HopList::dropOldest() noexcept
{
    if (count == 0)
        return;

    first = (first + 1) % static_cast<unsigned> (values.size());
    --count;
}

// Writes just after the newest slot, wrapping. windowPower appends only while count is below
// capacity, so no slot in use is overwritten.
void QNTLoudnessMeter::HopList::append (double meanSquare, unsigned long long hopNumber) noexcept
{
    const auto capacity = static_cast<unsigned> (values.size());
    values[(first + count) % capacity] = meanSquare;
    hops[(first + count) % capacity] = hopNumber;
    ++count;
}

// Searches oldest to newest and returns the first match; meanSquare is left untouched when none
// matches.
bool QNTLoudnessMeter::HopList::find (unsigned long long hopNumber, double& meanSquare) const noexcept
{
    const auto capacity = static_cast<unsigned> (values.size());

    for (unsigned i = 0; i < count; ++i)
    {
        if (hops[(first + i) % capacity] == hopNumber)
        {
            meanSquare = values[(first + i) % capacity];
            return true;
        }
    }

    return false;
}

double QNTLoudnessMeter::HopList::sum() const noexcept
{
    const auto capacity = static_cast<unsigned> (values.size());
    double total = 0.0;

    for (unsigned i = 0; i < count; ++i)
        total += values[(first + i) % capacity];

    return total;
}

// Runs both channels' two filter sections through one shared kernel in a single pass, updating
// each filter's delays in place.
void QNTLoudnessMeter::weightPair (vQNT_biquad::Biquad<float>& left, vQNT_biquad::Biquad<float>& right, const double* l,
                                   const double* r, float* outL, float* outR, unsigned n) noexcept
{
    weightTwoSections (left.coefficients.data(), right.coefficients.data(), left.delays.data(), right.delays.data(), l,
                       r, outL, outR, n);
}

// The hop is at least one sample, so the window loops always advance. The ring holds one block
// plus a short-term window, so a whole block can be written while a short-term window is still
// unread.
QNTLoudnessMeter::QNTLoudnessMeter (unsigned numChannels, double sampleRate, unsigned maxBlockSize)
    : channels (numChannels), maxBlock (maxBlockSize), shortTermWindow (roundedSamples (3.0, sampleRate)),
      momentaryWindow (roundedSamples (0.4, sampleRate)), hop (std::max (roundedSamples (0.1, sampleRate), 1u)),
      weighted (numChannels), queue (numChannels, maxBlockSize + shortTermWindow, false, false),
      gatedHistory (1, gatedHistoryCapacity, false, false), gatedScratch (gatedHistoryCapacity, true)
{
    // Each kind sets one bit, its enum value, in enabledKinds.
    for (const auto kind : requestedKinds)
        enabledKinds |= 1u << kind;

    // Integrated loudness is built from momentary windows, so it needs the momentary path; the
    // range is built from short-term windows.
    momentaryPath = isEnabled (integratedRelative) || isEnabled (integrated) || isEnabled (momentary) ||
                    isEnabled (maximumMomentary);
    shortTermPath = isEnabled (shortTerm) || isEnabled (maximumShortTerm) || isEnabled (loudnessRange);

    // weighted gets at least one frame per channel even for a zero block size.
    if (numChannels > 0)
        weighted.setSize (std::max (maxBlockSize, 1u));

    double rows[10];
    designKWeighting (sampleRate, rows);

    for (unsigned c = 0; c < numChannels; ++c)
    {
        // Each channel gets its own two-section filter with the same coefficients, so channels
        // keep separate delays.
        weighting.emplace_back (2);
        weighting.back().setCoefficients (2, rows);
    }

    // Ceiling division with a minimum of one: a 19200-sample window with a 4800-sample hop gives 4
    // hops, and 144000 samples give 30.
    const auto hopsIn = [this] (unsigned window) { return std::max ((window + hop - 1) / hop, 1u); };
    const auto listOf = [] (unsigned capacity) {
        return HopList{std::vector<double> (capacity, 0.0), std::vector<unsigned long long> (capacity, 0), 0, 0};
    };
    momentaryLists.assign (numChannels, listOf (hopsIn (momentaryWindow)));
    shortTermLists.assign (numChannels, listOf (hopsIn (shortTermWindow)));

    summary.reserve (summaryCapacity);
    // The rings are not zeroed at all: they read only what was written since (as after reset),
    // and zeroing megabytes at high rates was most of a meter's construction.
    resetState();
}

void QNTLoudnessMeter::reset() noexcept
{
    // Both rings read only what was written since: forgetting their positions is enough, where
    // zeroing them would touch about a megabyte on the audio thread.
    queue.forget();
    gatedHistory.forget();
    resetState();
}

// clear keeps the summary's reserved capacity, so later insertions still do not allocate. Clearing
// the filters restarts their delays from zero.
void QNTLoudnessMeter::resetState() noexcept
{
    gatedCount = 0;
    gatedMean = 0.0;
    rangeGateMean = 0.0L;
    rangeGateCount = 0;
    summary.clear();
    summaryValues = 0;
    momentaryOffset = 0;
    consumedHops = 0;

    for (auto& list : momentaryLists)
        list.first = list.count = 0;

    for (auto& list : shortTermLists)
        list.first = list.count = 0;

    for (auto& result : results)
        result = {};

    for (auto& filter : weighting)
        filter.clear();
}

// start is the window's offset in samples from the ring's read position. A full list first drops
// its oldest hop, so each call slides the window by one hop; only the hops still missing are then
// measured. hopNumber counts hops since the reset, so both paths agree on which samples a hop
// covers. Dividing each channel's sum by the list capacity gives its mean square over the window.
double QNTLoudnessMeter::windowPower (std::vector<HopList>& lists, unsigned start,
                                      const std::vector<HopList>* known) noexcept
{
    double power = 0.0;

    for (unsigned c = 0; c < channels; ++c)
    {
        auto& list = lists[c];
        const auto capacity = static_cast<unsigned> (list.values.size());

        if (list.count == capacity)
            list.dropOldest();

        const float* samples = queue.getChannel (c) + queue.getReadPosition() + start;

        while (list.count < capacity)
        {
            // Both paths measure every hop; the same samples through the same routine give the
            // same bits, so a hop the other path measured is not measured twice.
            const auto hopNumber = consumedHops + start / hop + list.count;
            double meanSquare = 0.0;

            // Short-term windows reuse a momentary hop with the same number. Both paths store the
            // float result widened to double, so the reused value equals a fresh measurement.
            if (known == nullptr || !(*known)[c].find (hopNumber, meanSquare))
            {
                float measured = 0.0f;
                vQNT_simd->meanSq (samples + list.count * hop, &measured, hop);
                meanSquare = measured;
            }

            list.append (meanSquare, hopNumber);
        }

        // Surround channels beyond the first three are weighted up by 1.41 (about +1.5 dB).
        const double weight = c > 2 ? 1.41 : 1.0;
        power += weight * list.sum() / static_cast<double> (capacity);
    }

    return power;
}

// Frames beyond maxBlock are ignored. A meter channel beyond the block's channel count reads the
// block's last channel, so a mono block metered as two channels feeds both from channel 0.
void QNTLoudnessMeter::process (const QNTAudioBuffer<double>& block, unsigned numFrames) noexcept
{
    const auto n = std::min (numFrames, maxBlock);

    if (channels == 0 || n == 0)
        return;

    const auto source = [&block] (unsigned c)
    { return block.getReadPointer (std::min (c, block.getNumChannels() - 1)); };

    // The paired kernel needs exactly two channels of two sections each; the AVX2 variant is
    // chosen when QNTExp reports that form.
    if (channels == 2 && weighting[0].numStages == 2 && weighting[1].numStages == 2)
    {
        const auto pair = QNTExp::form() == QNTExp::Form::avx2 ? weightPairAVX2 : weightPair;
        pair (weighting[0], weighting[1], source (0), source (1), weighted.getWritePointer (0),
              weighted.getWritePointer (1), n);
    }
    else
    {
        for (unsigned c = 0; c < channels; ++c)
        {
            const double* from = source (c);
            float* destination = weighted.getWritePointer (c);

            // Samples are narrowed to float and then filtered in place in weighted.
            for (unsigned i = 0; i < n; ++i)
                destination[i] = static_cast<float> (from[i]);

            weighting[c].process (destination, n);
        }
    }

    queue.write (weighted.getArrayOfReadPointers(), 0, n);

    if (momentaryPath)
    {
        // When the short-term path also runs, the momentary window only moves its offset, leaving
        // the samples for the short-term window; otherwise it consumes the hop itself.
        while (queue.getFill() >= momentaryOffset + momentaryWindow)
        {
            updateMomentary (windowPower (momentaryLists, momentaryOffset, nullptr));

            if (shortTermPath)
                momentaryOffset += hop;
            else
                consumeHop();
        }
    }

    if (shortTermPath)
    {
        // Consuming a hop moves the ring's read position, so the momentary offset is pulled back
        // by the same amount to keep pointing at the same samples; for example, 9600 becomes 4800
        // with a 4800-sample hop.
        while (queue.getFill() >= shortTermWindow)
        {
            updateShortTerm (windowPower (shortTermLists, 0, momentaryPath ? &momentaryLists : nullptr));
            consumeHop();

            if (momentaryPath)
                momentaryOffset -= std::min (momentaryOffset, hop);
        }
    }
}

void QNTLoudnessMeter::updateMomentary (double power) noexcept
{
    const double m = loudnessOf (power);
    results[momentary] = {m, true};

    if (isEnabled (maximumMomentary))
        results[maximumMomentary] = {
            results[maximumMomentary].valid ? std::max (results[maximumMomentary].value, m) : m, true};

    if ((isEnabled (integratedRelative) || isEnabled (integrated)) && m > absoluteGate)
        updateIntegrated (power);
}

// Incremental mean over every gated block: with an old mean of 2 after one block, a power of 4
// gives 4/2 + 0.5 × 2 = 3.
void QNTLoudnessMeter::updateIntegrated (double power) noexcept
{
    ++gatedCount;
    const double count = static_cast<double> (gatedCount);
    gatedMean = power / count + (1.0 - 1.0 / count) * gatedMean;

    if (gatedHistory.getFill() == gatedHistory.getCapacity())
        gatedHistory.consume (1);

    const float stored = static_cast<float> (power);
    const float* source[] = {&stored};
    gatedHistory.write (source, 0, 1);

    // The relative gate uses every gated block since the reset; the average, the newest 10000.
    const double threshold = gatedMean * 0.1;
    const float* history = gatedHistory.getChannel (0) + gatedHistory.getReadPosition();
    float* kept = gatedScratch.data();
    unsigned keptCount = 0;

    // Keeps only powers above a tenth of the mean, 10 dB below it, and copies them into the
    // scratch buffer, which is sized to the whole history.
    for (unsigned i = 0; i < gatedHistory.getFill(); ++i)
        if (static_cast<double> (history[i]) > threshold)
            kept[keptCount++] = history[i];

    // If no block passes the relative gate, the integrated result is marked invalid instead of
    // averaging nothing.
    if (keptCount == 0)
    {
        results[integrated].valid = false;
        return;
    }

    float average = 0.0f;
    vDSP_meanv (kept, 1, &average, keptCount);
    results[integrated] = {loudnessOf (static_cast<double> (average)), true};
}

void QNTLoudnessMeter::updateShortTerm (double power) noexcept
{
    const double s = loudnessOf (power);
    results[shortTerm] = {s, true};

    if (isEnabled (maximumShortTerm))
        results[maximumShortTerm] = {
            results[maximumShortTerm].valid ? std::max (results[maximumShortTerm].value, s) : s, true};

    // Short-term values at or below the absolute gate (silence included) take no part in the
    // range: otherwise pauses would widen it.
    if (isEnabled (loudnessRange) && s > absoluteGate)
        updateRange (s);
}

void QNTLoudnessMeter::updateRange (double loudness) noexcept
{
    // The tolerance grows with the number of values; at 300 values it is floor(300 × 0.01) = 3.
    const auto tolerance = static_cast<long> (std::floor (static_cast<double> (summaryValues) * 2.0 * epsilon));

    // One pass from the first entry: an entry whose successor can absorb it within the tolerance
    // is merged into that successor. Compacted in place, so a pass costs one sweep.
    const auto compress = [this, tolerance]
    {
        size_t kept = 0;

        for (size_t i = 0; i < summary.size(); ++i)
        {
            const auto& entry = summary[i];

            if (i + 1 < summary.size())
            {
                auto& successor = summary[i + 1];

                if (entry.g + successor.g + successor.delta <= tolerance)
                {
                    successor.g += entry.g;
                    continue;
                }
            }

            summary[kept++] = entry;
        }

        summary.resize (kept);
    };

    // A full summary is compressed first; if it is still full, the value is dropped and the counts
    // and gate mean stay unchanged.
    if (summary.size() == summary.capacity())
        compress();

    if (summary.size() == summary.capacity())
        return;

    const auto position =
        std::upper_bound (summary.begin(), summary.end(), loudness,
                          [] (double value, const SummaryEntry& entry) { return value < entry.value; });
    // A new smallest or largest entry gets delta 0; an inner entry gets the current tolerance as
    // its rank uncertainty.
    const bool atEnd = position == summary.begin() || position == summary.end();
    summary.insert (position, SummaryEntry{loudness, 1, atEnd ? 0 : tolerance});

    if (summary.size() > summaryCompressionThreshold)
        compress();

    ++summaryValues;
    // Running mean of linear power in long double, with the gate 20 below its loudness: values of
    // −20 and −30 give a mean of 0.0055, about −22.6, so the gate is about −42.6.
    rangeGateMean = (rangeGateMean * static_cast<long double> (rangeGateCount) +
                     std::pow (10.0L, static_cast<long double> (loudness) / 10.0L)) /
                    static_cast<long double> (rangeGateCount + 1);
    ++rangeGateCount;

    const double gate = static_cast<double> (10.0L * std::log10 (rangeGateMean)) - 20.0;
    // The range is the 95th minus the 10th quantile of the summary entries at or above the
    // relative gate.
    const double upper = rangeQuantile (gate, 0.95);
    const double lower = rangeQuantile (gate, 0.1);
    results[loudnessRange] = {upper - lower, true};
}

double QNTLoudnessMeter::rangeQuantile (double gate, double fraction) const noexcept
{
    long represented = 0;

    for (const auto& entry : summary)
        if (entry.value >= gate)
            represented += entry.g;

    // The rank is a fraction of the values at or above the gate, plus the error allowance. The
    // walk adds each preceding entry's g and returns that entry's value once g + delta + below
    // passes the rank. An empty summary gives NaN, which getReading rejects as non-finite.
    const double rank = std::trunc (static_cast<double> (std::max (represented - 1, 0L)) * fraction) +
                        static_cast<double> (summaryValues) * 2.0 * epsilon;
    long below = 0;

    for (size_t i = 1; i < summary.size(); ++i)
    {
        const auto& entry = summary[i];

        if (entry.value < gate)
            continue;

        below += summary[i - 1].g;

        if (static_cast<double> (entry.g + entry.delta + below) > rank)
            return summary[i - 1].value;
    }

    return summary.empty() ? std::numeric_limits<double>::quiet_NaN() : summary.back().value;
}

bool QNTLoudnessMeter::getReading (int kind, double& value) const noexcept
{
    if (kind < 0 || kind > loudnessRange)
        return false;

    // integratedRelative has no slot of its own and reads the integrated result.
    const auto& result = results[kind == integratedRelative ? integrated : kind];

    if (!result.valid || !std::isfinite (result.value))
        return false;

    value = result.value;
    return true;
}

bool QNTLoudnessMeter::getReported (int kind, float& value) const noexcept
{
    double reading = 0.0;

    if (kind < 0 || kind > loudnessRange || !isEnabled (kind) || !getReading (kind, reading))
        return false;

    if (kind == integratedRelative || kind == integrated)
    {
        // The integrated kinds are reported only above the absolute gate; the negated comparison
        // also rejects NaN.
        if (!(reading > absoluteGate))
            return false;

        // integratedRelative is the integrated value plus 23: −30.04 rounds to −30.0 and is
        // reported as −7.0.
        value = roundToTenth (reading) + (kind == integratedRelative ? 23.0f : 0.0f);
        return true;
    }

    value = roundToTenth (reading);
    return true;
}
