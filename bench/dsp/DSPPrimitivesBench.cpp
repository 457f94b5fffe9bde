// Per-block cost of the DSP primitives at 48 kHz in 512-frame blocks, reported per sample.

#include "dsp/metering/MeterMessaging.h"
#include "dsp/filters/QNTBiquad.h"
#include "dsp/delay/QNTDelay.h"
#include "dsp/smoothing/QNTEasingFloat.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr unsigned blockSize = 512;

// The smoother and biquad benchmarks build from this config, so both run at the same 512-frame
// block size and 48 kHz rate.
QNTAudioConfig makeConfig() { return QNTAudioConfig{blockSize, 48000.0, nullptr, 2}; }

template <typename T> void smootherStill (benchmark::State& state)
{
    QNTEasingFloat<T> smoother (makeConfig());
    smoother.addTransform (QNTEasingFloat<T>::decibelsToGain);
    // The value starts at -6, read as decibels through the transform, and no target is set, so
    // each block processes an unchanging value.
    smoother.jumpTo (-6);

    for (auto _ : state)
    {
        smoother.process (blockSize);
        benchmark::DoNotOptimize (smoother.getOutput());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

template <typename T> void smootherRampingInDecibels (benchmark::State& state)
{
    QNTEasingFloat<T> smoother (makeConfig());
    smoother.addTransform (QNTEasingFloat<T>::decibelsToGain);
    // A tiny maxStep keeps the ramp from -60 to 0 from finishing during the run, so every timed
    // block is measured mid-ramp.
    smoother.maxStep = static_cast<T> (1e-6);
    smoother.jumpTo (-60);
    smoother.setTarget (0, 0);

    for (auto _ : state)
    {
        smoother.process (blockSize);
        // Reading the first buffer sample keeps the per-block buffer writes from being optimised
        // away.
        benchmark::DoNotOptimize (smoother.getBuffer()[0]);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

template <typename T> void biquadFourSections (benchmark::State& state)
{
    // Arg 0 times a fixed design; arg 1 also replaces the design periodically while processing.
    const bool crossfading = state.range (0) != 0;
    QNTBiquad<T> filter (makeConfig(), 4, true);
    filter.addSections (butterworthLowPass, false, 5000.0, 0.0, 0.7, 8);
    std::vector<T> samples (blockSize, T (0.25));
    // One untimed block first, so the loop starts from a filter that has already run.
    filter.process (samples.data(), blockSize);
    unsigned blocks = 0;

    for (auto _ : state)
    {
        // A new design every 12 blocks keeps the 150 ms crossfade running.
        if (crossfading && ++blocks % 12 == 0)
        {
            filter.clearSections();
            // The cutoff alternates on each redesign: block 12 gives 4000 Hz (12 % 24 is 12),
            // block 24 gives 5000 Hz, block 36 gives 4000 Hz again.
            filter.addSections (butterworthLowPass, false, blocks % 24 == 0 ? 5000.0 : 4000.0, 0.0, 0.7, 8);
        }

        filter.process (samples.data(), blockSize);
        benchmark::DoNotOptimize (samples.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

template <typename T> void delayStereo (benchmark::State& state)
{
    QNTDelay<T> delay;
    delay.setup (2, blockSize, 4800);
    // Args 64 and 4800 compare a short delay with one equal to the third argument given to setup.
    delay.delay = static_cast<unsigned> (state.range (0));
    QNTAudioBuffer<T> in (2), out (2);
    in.setSize (blockSize);
    out.setSize (blockSize);

    for (auto _ : state)
    {
        delay.write (in, blockSize);
        delay.read (0, out, blockSize);
        benchmark::DoNotOptimize (out.getWritePointer (0));
    }

    // Two channels per block, so each iteration counts 1024 items.
    state.SetItemsProcessed (state.iterations() * blockSize * 2);
}

void meterPushAndDispatch (benchmark::State& state)
{
    MeterMessaging hub (4);
    hub.registerMeterCallback (
        3, 1, [] (const MeterData& item) { benchmark::DoNotOptimize (&item); }, 2u, static_cast<int> (blockSize));
    // Registration is completed here, before any item is pushed in the loop.
    hub.completeAttach();
    QNTAudioBuffer<double> block (2);
    block.setSize (blockSize);

    for (auto _ : state)
    {
        hub.pushMeterItem (3, 1, block, blockSize);
        // Dispatching in the same iteration makes each timed round pay for both the push and the
        // delivery to the callback.
        hub.dispatchToCallbacks();
    }

    state.SetItemsProcessed (state.iterations() * blockSize * 2);
}
} // namespace

BENCHMARK_TEMPLATE (smootherStill, float);
BENCHMARK_TEMPLATE (smootherStill, double);
BENCHMARK_TEMPLATE (smootherRampingInDecibels, float);
BENCHMARK_TEMPLATE (smootherRampingInDecibels, double);
BENCHMARK_TEMPLATE (biquadFourSections, float)->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (biquadFourSections, double)->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (delayStereo, float)->Arg (64)->Arg (4800);
BENCHMARK_TEMPLATE (delayStereo, double)->Arg (64)->Arg (4800);
BENCHMARK (meterPushAndDispatch);
