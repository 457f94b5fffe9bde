// The gain law's per-sample recursion alone, in each of its forms: four passes (two stages times
// two channels) over the level statistics of stereo noise, 512 samples per call, gains out.
// Argument 0: loud noise, where each pass attacks about a third of the time, as at default
// settings on pink noise; 1: quieter noise with a loud accent every half second, where the passes
// mostly release (LimiterBench's kind of signal). Reported as time per stereo frame (one step of
// all four passes).

#include "product/gain/QNTGainRecursion.h"
#include "vector/QNTCPUDetect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr unsigned blockSize = 512;
constexpr unsigned numBlocks = 94; // about one second at 48 kHz
constexpr unsigned lookahead = 557;

/** Sliding peak, its dB value and the doubled sliding RMS of one pass over the whole signal. */
struct Statistics
{
    std::vector<double> peak, peakDb, mean;
};

Statistics statisticsOf (const std::vector<double>& magnitude, unsigned offset, unsigned window, unsigned n)
{
    Statistics s;

    for (unsigned i = 0; i < n; ++i)
    {
        const auto from = magnitude.begin() + offset + i;
        double squares = 0.0;

        for (auto v = from; v != from + window; ++v)
            squares += *v * *v;

        s.peak.push_back (*std::max_element (from, from + window));
        s.peakDb.push_back (std::log (s.peak.back()) * 8.685889638065037);
        s.mean.push_back (std::sqrt (squares * 2.0 / window));
    }

    return s;
}

/** Low-passed noise peaking several dB over full scale (accents: only in its loud tenths of a
    second), both channels linked halfway.
*/
std::vector<Statistics> makeStatistics (bool accents)
{
    const unsigned n = blockSize * numBlocks;
    std::mt19937_64 random (3);
    std::normal_distribution<double> white (0.0, 1.0);
    std::vector<double> channels[2];

    for (auto& channel : channels)
    {
        double low = 0.0;

        for (unsigned i = 0; i < n + lookahead; ++i)
        {
            low += 0.3 * (white (random) - low);
            const double level = accents ? ((i % 24000) < 2400 ? 1.2 : 0.3) : 1.0;
            channel.push_back (std::abs (level * (0.9 * low + 0.4 * white (random))));
        }
    }

    for (unsigned i = 0; i < n + lookahead; ++i)
    {
        const double maximum = std::max (channels[0][i], channels[1][i]);

        for (auto& channel : channels)
            channel[i] += 0.5 * (maximum - channel[i]);
    }

    std::vector<Statistics> lanes;

    for (const auto& channel : channels)
    {
        lanes.push_back (statisticsOf (channel, 0, lookahead, n));
        lanes.push_back (statisticsOf (channel, lookahead - lookahead / 2, lookahead / 2, n));
    }

    return lanes;
}

using Run = void (*) (QNTGainRecursion::Lane*, unsigned, const QNTGainRecursion::Shared&, unsigned);

void measure (benchmark::State& state, Run run)
{
    static const std::vector<Statistics> signals[2] = {makeStatistics (false), makeStatistics (true)};
    const auto& statistics = signals[state.range (0)];
    const std::vector<double> boost (blockSize, 0.0);
    std::vector<double> curves[QNTGainRecursion::maxLanes];

    QNTGainRecursion::Shared shared;
    shared.boostMs = boost.data();
    shared.k = -1000.0 / 48000.0;
    shared.ratioFactor = 0.949999988079071;
    shared.toGain = true;

    QNTGainRecursion::Lane lanes[QNTGainRecursion::maxLanes];

    for (unsigned r = 0; r < QNTGainRecursion::maxLanes; ++r)
    {
        curves[r].resize (blockSize);
        lanes[r].curve = curves[r].data();
        lanes[r].attackFactor = r % 2 == 0 ? 15.0 : 22.875;
        lanes[r].releaseScaled = r % 2 == 0 ? 150.0 : 206.25;
        lanes[r].releaseFloorMs = r % 2 == 0 ? 15.0 : 5.375;
    }

    unsigned block = 0;

    for (auto _ : state)
    {
        for (unsigned r = 0; r < QNTGainRecursion::maxLanes; ++r)
        {
            const auto at = block * blockSize;
            lanes[r].peak = statistics[r].peak.data() + at;
            lanes[r].peakDb = statistics[r].peakDb.data() + at;
            lanes[r].mean = statistics[r].mean.data() + at;
        }

        run (lanes, QNTGainRecursion::maxLanes, shared, blockSize);
        benchmark::DoNotOptimize (curves[3][blockSize - 1]);
        block = (block + 1) % numBlocks;
    }

    state.counters["ns/frame"] = benchmark::Counter (double (blockSize) * double (state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GainRecursionScalar (benchmark::State& state) { measure (state, &QNTGainRecursion::runScalar); }

void GainRecursionSSE41 (benchmark::State& state)
{
    if (QNTCPUDetect::instrset_detect() < 5)
        return state.SkipWithError ("no SSE4.1");

    measure (state, &QNTGainRecursion::runSSE41);
}

void GainRecursionAVX2 (benchmark::State& state)
{
    if (QNTCPUDetect::instrset_detect() < 8)
        return state.SkipWithError ("no AVX2");

    measure (state, &QNTGainRecursion::runAVX2);
}
} // namespace

BENCHMARK (GainRecursionScalar)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (GainRecursionSSE41)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (GainRecursionAVX2)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
