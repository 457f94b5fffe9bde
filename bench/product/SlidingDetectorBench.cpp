// Sliding maximum and RMS over the limiter's window lengths: 557 samples (lookahead at 48 kHz)
// and 4460 (at 192 kHz doubled), with 512 outputs per call. Reported as time per output sample.

#include "product/detection/QNTConsecMaxMag.h"
#include "product/detection/QNTConsecRms.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr unsigned outputs = 512;

std::vector<double> signalFor (unsigned window)
{
    std::mt19937 generator (window);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<double> x (window + outputs - 1);

    for (auto& v : x)
        v = value (generator);

    return x;
}

/** Times one detector describing `outputs` windows of the benchmark's window length per call. */
void measure (benchmark::State& state, QNTConsec<double>& detector, unsigned window)
{
    const auto x = signalFor (window);

    for (auto _ : state)
    {
        detector.process (x.data(), window, outputs);
        benchmark::DoNotOptimize (detector.output.data());
        benchmark::ClobberMemory();
    }

    state.counters["ns/sample"] = benchmark::Counter (double (outputs) * double (state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SlidingMaximum (benchmark::State& state)
{
    const auto window = static_cast<unsigned> (state.range (0));
    QNTConsecMaxMag<double> detector (outputs, window + outputs);
    measure (state, detector, window);
}

void SlidingRms (benchmark::State& state)
{
    const auto window = static_cast<unsigned> (state.range (0));
    QNTConsecRms<double> detector (outputs, window + outputs);
    detector.doubled = true;
    measure (state, detector, window);
}

/** The limiter's four RMS detectors in one call (stage 1 over the window, stage 2 over the newer
    half of it, for two channels), as processLanes runs them; time per output sample of all four.
*/
void SlidingRmsFourStages (benchmark::State& state)
{
    const auto window = static_cast<unsigned> (state.range (0));
    const unsigned half = window / 2;
    const auto left = signalFor (window);
    const auto right = signalFor (window + 1);
    std::vector<std::unique_ptr<QNTConsecRms<double>>> detectors;
    QNTConsecRms<double>* lanes[4];

    for (unsigned r = 0; r < 4; ++r)
    {
        detectors.push_back (std::make_unique<QNTConsecRms<double>> (outputs, window + outputs));
        detectors[r]->doubled = true;
        lanes[r] = detectors[r].get();
    }

    const double* spans[4] = {left.data(), left.data() + (window - half), right.data(), right.data() + (window - half)};
    const unsigned windows[4] = {window, half, window, half};

    for (auto _ : state)
    {
        QNTConsecRms<double>::processLanes (lanes, spans, windows, 4, outputs);
        benchmark::DoNotOptimize (detectors[3]->output.data());
        benchmark::ClobberMemory();
    }

    state.counters["ns/sample"] = benchmark::Counter (double (outputs) * double (state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (SlidingMaximum)->Arg (557)->Arg (4460);
BENCHMARK (SlidingRms)->Arg (557)->Arg (4460);
BENCHMARK (SlidingRmsFourStages)->Arg (557)->Arg (4460);
