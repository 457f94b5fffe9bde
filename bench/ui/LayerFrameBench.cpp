// The drawing thread's frame over an editor-like tree (732 × 388 logical pixels, 40 components, one
// translucent subtree) on whatever GL the display offers: run it under
// LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a for llvmpipe. The time is the node
// collection on the message thread plus the GL half up to glFinish. On a busy machine the counter
// gl_thread_cpu_ms (the GL thread's own CPU time; with LP_NUM_THREADS=0 llvmpipe rasterises on it)
// tells the work from the waiting.

#include "tools/snapshot/SnapshotRenderer.h"
#include "tools/snapshot/SnapshotScenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

using namespace juce;
using namespace juce::gl;
using namespace corvane::sk;
using namespace corvane::snapshot;

namespace
{
std::unique_ptr<SnapshotRenderer> renderer;

// A control-like drawing: a rounded body, its outline, a value arc and a marker.
std::function<void (SkCanvas*)> control (SkColor colour, float width, float height)
{
    return [colour, width, height] (SkCanvas* canvas)
    {
        SkPaint body;
        body.setAntiAlias (true);
        body.setColor (colour);
        canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeXYWH (1, 1, width - 2, height - 2), 4, 4), body);

        SkPaint line;
        line.setAntiAlias (true);
        line.setStroke (true);
        line.setStrokeWidth (1.5f);
        line.setColor (SK_ColorWHITE);
        canvas->drawRRect (SkRRect::MakeRectXY (SkRect::MakeXYWH (1, 1, width - 2, height - 2), 4, 4), line);

        SkPath arc;
        arc.moveTo (width * 0.2f, height * 0.8f);
        arc.quadTo (width * 0.5f, height * 0.1f, width * 0.8f, height * 0.8f);
        canvas->drawPath (arc, line);
        canvas->drawCircle (width * 0.5f, height * 0.45f, 3.0f, line);
    };
}

struct EditorTree
{
    std::unique_ptr<SceneComponent> root;
    std::vector<SceneComponent*> all;
    std::vector<SceneComponent*> small;
};

EditorTree makeEditorTree()
{
    EditorTree tree;
    tree.root = std::make_unique<SceneComponent> (Rectangle<int> (0, 0, 732, 388), [] (SkCanvas* canvas)
                                                  { canvas->drawColor (SkColorSetARGB (255, 30, 33, 38)); });
    tree.all.push_back (tree.root.get());

    const auto add = [&] (SceneComponent& parent, Rectangle<int> bounds, SkColor colour) -> SceneComponent&
    {
        auto& child = parent.addChild (
            bounds, control (colour, static_cast<float> (bounds.getWidth()), static_cast<float> (bounds.getHeight())));
        tree.all.push_back (&child);
        return child;
    };

    auto& topBar = add (*tree.root, {0, 0, 732, 36}, SkColorSetARGB (255, 45, 50, 58));
    auto& main = add (*tree.root, {10, 42, 480, 300}, SkColorSetARGB (255, 40, 44, 52));
    auto& side = add (*tree.root, {500, 42, 222, 300}, SkColorSetARGB (255, 52, 58, 66));
    auto& bottom = add (*tree.root, {10, 348, 712, 34}, SkColorSetARGB (255, 45, 50, 58));
    side.setAlpha (0.85f);

    for (int i = 0; i < 6; ++i)
        tree.small.push_back (&add (topBar, {8 + i * 70, 6, 62, 24}, SkColorSetARGB (255, 70, 90, 120)));

    for (int i = 0; i < 16; ++i)
        add (main, {10 + (i % 4) * 118, 10 + (i / 4) * 72, 108, 64}, SkColorSetARGB (255, 60, 110, 160));

    for (int i = 0; i < 8; ++i)
        add (side, {10 + (i % 2) * 104, 10 + (i / 2) * 72, 98, 64}, SkColorSetARGB (255, 150, 90, 60));

    for (int i = 0; i < 5; ++i)
        add (bottom, {8 + i * 140, 4, 130, 26}, SkColorSetARGB (255, 80, 80, 90));

    return tree;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
}

/** Runs frames of the tree at the benchmark's scale; `dirtyBeforeEachFrame` picks the layers to
    repaint in every timed frame.
*/
void runFrames (benchmark::State& state,
                const std::function<std::vector<SceneComponent*> (const EditorTree&)>& dirtyBeforeEachFrame)
{
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    auto tree = makeEditorTree();
    const auto dirty = dirtyBeforeEachFrame (tree);

    // Settle: first paints, the translucent subtree's target.
    for (int frame = 0; frame < 3; ++frame)
        renderer->renderFrame (*tree.root, scale);

    double glThreadCpuSeconds = 0.0;

    for (auto _ : state)
    {
        for (auto* component : dirty)
            component->scaffold->dirty.exchange (true);

        const auto collectStart = std::chrono::steady_clock::now();
        const std::vector<KVXRenderNode> nodes{makeRenderNode (*tree.root, tree.root->getLocalBounds().toFloat())};
        const std::chrono::duration<double> collect = std::chrono::steady_clock::now() - collectStart;
        double frameSeconds = 0.0;

        renderer->onGLThread (
            [&] (KVXGPUContext& gpu)
            {
                gpu.displayScale = scale;
                const auto cpuStart = threadCpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                runLayerFrame (gpu, *renderer->getFrameTarget(), nodes);
                glFinish();
                frameSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                glThreadCpuSeconds += threadCpuSeconds() - cpuStart;
            });

        state.SetIterationTime (collect.count() + frameSeconds);
    }

    // The last frame's Scaffolds go before the components that own them.
    renderer->onGLThread ([] (KVXGPUContext&) {});
    state.counters["gl_thread_cpu_ms"] = glThreadCpuSeconds * 1000.0 / static_cast<double> (state.iterations());
}
} // namespace

static void BM_LayerFrameNothingDirty (benchmark::State& state)
{
    runFrames (state, [] (const EditorTree&) { return std::vector<SceneComponent*>{}; });
}
BENCHMARK (BM_LayerFrameNothingDirty)->Arg (100)->Arg (200)->UseManualTime()->Unit (benchmark::kMillisecond);

static void BM_LayerFrameFiveSmallDirty (benchmark::State& state)
{
    runFrames (state, [] (const EditorTree& tree)
               { return std::vector<SceneComponent*> (tree.small.begin(), tree.small.begin() + 5); });
}
BENCHMARK (BM_LayerFrameFiveSmallDirty)->Arg (100)->Arg (200)->UseManualTime()->Unit (benchmark::kMillisecond);

static void BM_LayerFrameAllDirty (benchmark::State& state)
{
    runFrames (state, [] (const EditorTree& tree) { return tree.all; });
}
BENCHMARK (BM_LayerFrameAllDirty)->Arg (100)->Arg (200)->UseManualTime()->Unit (benchmark::kMillisecond);

// The renderer needs JUCE and a display for the whole run, and must close before the program ends.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    try
    {
        renderer = std::make_unique<SnapshotRenderer>();
    }
    catch (const std::exception& error)
    {
        std::cerr << "LayerFrameBench: " << error.what() << "\n";
        return 2;
    }

    benchmark::RunSpecifiedBenchmarks();
    renderer.reset();
    benchmark::Shutdown();
    return 0;
}
