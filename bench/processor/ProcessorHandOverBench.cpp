// Costs on the hot paths of the processor framework: the host polling parameter values, the
// audio thread handing work to other threads, and signal emission.

#include "dsp/handover/KVXSignals.h"
#include "framework/processor/parameters/KVXAudioParameter.h"
#include "framework/processor/handover/KVXFunctionQueue.h"

#include <benchmark/benchmark.h>

namespace
{
struct Sink : KVXSignals::Trackable
{
    void take (int index, float value) { total += float (index) + value; }
    float total = 0.0f;
};

struct Consumer
{
    int count = 0;
};
} // namespace

// The host asks for an unchanged value: answered from the cache.
static void BM_ParameterGetValueUnchanged (benchmark::State& state)
{
    juce::KVXAudioParameter attack (5, 1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize (attack.getValue());
}
BENCHMARK (BM_ParameterGetValueUnchanged);

// Every read follows a change of a logarithmic parameter: the formula runs each time.
static void BM_ParameterGetValueAfterChange (benchmark::State& state)
{
    juce::KVXAudioParameter attack (5, 1.0f);
    float normalised = 0.25f;
    for (auto _ : state)
    {
        attack.setValue (normalised);
        benchmark::DoNotOptimize (attack.getValue());
        normalised = normalised > 0.5f ? 0.25f : 0.75f;
    }
}
BENCHMARK (BM_ParameterGetValueAfterChange);

// One push and one drain of a small function, as the audio block hands over per block.
static void BM_FunctionQueuePushDrain (benchmark::State& state)
{
    juce::KVXFunctionQueue<Consumer> queue (false);
    Consumer consumer;
    const auto batch = static_cast<int> (state.range (0));
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            queue.push ([] (Consumer* c) { ++c->count; });
        queue.drain (&consumer);
    }
    benchmark::DoNotOptimize (consumer.count);
    state.SetItemsProcessed (state.iterations() * batch);
}
BENCHMARK (BM_FunctionQueuePushDrain)->Arg (1)->Arg (16)->Arg (99);

// Emission to a number of receivers, as the parameter-changed signal does for every change.
static void BM_SignalEmit (benchmark::State& state)
{
    KVXSignals::Signal<void (int, float)> signal;
    Sink sink;
    for (int i = 0; i < state.range (0); ++i)
        signal.connect (&Sink::take, &sink);

    for (auto _ : state)
        signal.emit (3, 0.5f);

    benchmark::DoNotOptimize (sink.total);
}
BENCHMARK (BM_SignalEmit)->Arg (1)->Arg (8);
