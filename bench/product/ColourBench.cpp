// The colour stage's one-pass kernel alone, in each of its forms, on stereo noise peaking near
// +6 dBFS, 512 frames per call, with the default settings' amounts held steady (blend 0.125,
// harmonics 0.5, direct 0) and the stage's filter shapes at 48 kHz. Argument 0: steady amounts
// read as the block's constants; 1: read per sample, as while they ramp. Reported as time per
// stereo frame.

#include "product/colour/QNT0007DSPColour.h"
#include "product/colour/QNT0007Tables.h"
#include "vector/QNTCPUDetect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using Colour = QNT0007DSPColour;
using T = QNT0007Tables;

constexpr unsigned blockSize = 512;
constexpr unsigned numBlocks = 94; // about one second at 48 kHz
constexpr double rate = 48000.0;

/** A first-order Butterworth section at fc: b1 = b0 for the low-pass, -b0 for the high-pass. */
std::vector<double> firstOrder (double fc, bool highPass)
{
    const double pi = 3.141592653589793;
    const double f = highPass ? std::tan (pi * (rate / 2.0 - fc) / rate) : std::tan (pi * fc / rate);
    const double p = (1.0 - f) / (1.0 + f);
    const double h = (1.0 - p) / 2.0;
    return highPass ? std::vector<double>{h, -h, 0.0, 1.0, p, 0.0} : std::vector<double>{h, h, 0.0, 1.0, -p, 0.0};
}

void measure (benchmark::State& state, void (*run) (const Colour::Block&))
{
    std::vector<double> curve1 (2 * T::t1Size), curve2 (2 * T::t2Size);
    Colour::layOutCurve (T::t1, T::t1Size, curve1.data());
    Colour::layOutCurve (T::t2, T::t2Size, curve2.data());

    const auto lows = firstOrder (125.0, false), dc = firstOrder (6.0, false), tilt = firstOrder (2000.0, false);
    const auto shapedHighPass = firstOrder (6.0, true);
    const std::vector<double> shelf{1.0, -1.85, 0.86, 1.0, -1.9, 0.905};

    std::mt19937_64 random (5);
    std::normal_distribution<double> white (0.0, 0.6);
    std::vector<double> signal (2 * blockSize * numBlocks);

    for (auto& sample : signal)
        sample = white (random);

    std::vector<double> left (blockSize), right (blockSize), delays (2 * 6 * 2, 0.0);
    const std::vector<double> ramp (blockSize, 0.125), harmonics (blockSize, 0.5), direct (blockSize, 0.0);

    Colour::Block block;
    Colour::Section* pairs[] = {block.lows,        block.directLowPass, block.shapedHighPass,
                                block.tiltLowPass, block.tiltShelf,     block.harmonicHighPass};
    const std::vector<double>* designs[] = {&lows, &dc, &shapedHighPass, &tilt, &shelf, &shapedHighPass};

    for (unsigned f = 0; f < 6; ++f)
        for (unsigned c = 0; c < 2; ++c)
            pairs[f][c] = {designs[f]->data(), delays.data() + 2 * (2 * f + c)};

    block.curve1 = curve1.data();
    block.curve2 = curve2.data();
    block.left = left.data();
    block.right = right.data();
    block.blend = Colour::Blend::constant;
    block.blendAmounts = ramp.data();
    block.blendAmount = 0.125;
    block.harmonics = harmonics.data();
    block.direct = direct.data();
    block.steadyAmounts = state.range (0) == 0;
    block.harmonicsAmount = 0.5;
    block.directAmount = 0.0;
    block.n = blockSize;

    unsigned at = 0;

    for (auto _ : state)
    {
        std::copy (signal.begin() + at, signal.begin() + at + blockSize, left.begin());
        std::copy (signal.begin() + at + blockSize, signal.begin() + at + 2 * blockSize, right.begin());
        run (block);
        benchmark::DoNotOptimize (left[blockSize - 1]);
        at = (at + 2 * blockSize) % signal.size();
    }

    state.counters["ns/frame"] = benchmark::Counter (double (blockSize) * double (state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ColourBaseline (benchmark::State& state) { measure (state, &Colour::run); }

void ColourSSE41 (benchmark::State& state)
{
    if (QNTCPUDetect::instrset_detect() < 5)
        return state.SkipWithError ("no SSE4.1");

    measure (state, &Colour::runSSE41);
}

void ColourAVX2 (benchmark::State& state)
{
    if (QNTCPUDetect::instrset_detect() < 8)
        return state.SkipWithError ("no AVX2");

    measure (state, &Colour::runAVX2);
}
} // namespace

BENCHMARK (ColourBaseline)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (ColourSSE41)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (ColourAVX2)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
