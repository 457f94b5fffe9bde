// Costs of handing painter data from the message thread to the drawing thread.

#include "framework/ui/handover/QNTDataMover.h"

#include <benchmark/benchmark.h>

namespace
{
// About what a control hands its painter: a value, a few flags and rectangles.
struct PainterRecord
{
    float value = 0.0f;
    float hover = 0.0f;
    int flags = 0;
    float rectangles[12]{};
};
} // namespace

// One publish by the writer and one read by the reader, as a value change costs per frame.
static void BM_MoverPublishAndRead (benchmark::State& state)
{
    QNTDataMover<PainterRecord> mover;
    float value = 0.0f;

    for (auto _ : state)
    {
        mover.writerData.value = value;
        mover.publish();
        value += 1.0f;
        benchmark::DoNotOptimize (mover.read()->value);
    }
}
BENCHMARK (BM_MoverPublishAndRead);
