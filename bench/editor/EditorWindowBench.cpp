// The plug-in window on whatever GL the display offers (run it under
// LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" for llvmpipe):
// - opening to the first completed frame, the first window of the process (goal 300 ms) and a
//   window opened again (goal 150 ms);
// - one steady frame with the meters moving and nothing else changing, the audio of the frame
//   rendered before it and not timed, the GL work finished (glFinish) inside the time, at window
//   sizes 100 % and 200 % (goals 5 and 10 ms), with the display drawn through GL (the GPU
//   Acceleration default) and, for comparison, in raster;
// - one timer tick with nothing changed, after the opening's animations settled, the frame it
//   asks for left to finish before the next tick as at the timer's pace (goal 0.5 ms).
// Preferences live in a private folder; the instance plays a 1 kHz sine that swells and falls.

#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

using namespace juce;

namespace
{
int keepGoingOnXError (::Display*, XErrorEvent*) { return 0; }

/** X display, private preferences and JUCE's GUI for the whole program. */
struct Environment
{
    Environment()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "EditorWindowBench-XXXXXX").string();
        if (::mkdtemp (pattern.data()) != nullptr)
        {
            setenv ("HOME", pattern.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (std::filesystem::path (pattern) / ".config").c_str(), 1);
        }

        // JUCE only looks these atoms up; on an X server without a window manager nobody made them.
        display = XOpenDisplay (nullptr);
        if (display != nullptr)
            for (const auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                     "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
                XInternAtom (display, name, False);

        XSetErrorHandler (keepGoingOnXError);
        gui = std::make_unique<ScopedJuceInitialiser_GUI>();
    }

    ~Environment()
    {
        gui.reset();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    ::Display* display = nullptr;
    std::unique_ptr<ScopedJuceInitialiser_GUI> gui;
};

Environment& environment()
{
    // Kept to the end of the process: JUCE's GUI must not be shut down by static destruction,
    // after the benchmark library's own statics are gone.
    static auto* e = new Environment();
    return *e;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

bool pumpUntil (const std::function<bool()>& done, int limitMs = 30000)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (!done())
    {
        if (juce::Time::getMillisecondCounter() - start > static_cast<uint32> (limitMs))
            return false;

        MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

/** A prepared instance, played block by block on whatever thread asks. */
struct Instance
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 400;

    Instance()
    {
        processor.setRateAndBufferSizeDetails (rate, 512);
        processor.prepareToPlay (rate, 512);
    }

    void render()
    {
        // -24 to 0 dBFS and back over four seconds: every bar, marker and the history move.
        const double t = static_cast<double> (played) / rate;
        const double db = -24.0 + 24.0 * std::abs (std::sin (MathConstants<double>::pi * t / 4.0));
        const auto peak = static_cast<float> (std::pow (10.0, db / 20.0));
        buffer.clear();

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i,
                                  peak * static_cast<float> (std::sin (2.0 * MathConstants<double>::pi * 1000.0 *
                                                                       static_cast<double> (played + i) / rate)));

        const ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
        played += blockSize;
    }

    KVXAudioProcessor processor;
    AudioBuffer<float> buffer{4, blockSize};
    MidiBuffer midi;
    int64 played = 0;
};

std::unique_ptr<KVXAudioProcessorEditor> openWindow (KVXAudioProcessor& processor)
{
    auto editor = std::make_unique<KVXAudioProcessorEditor> (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);
    return editor;
}

void openToFirstFrame (benchmark::State& state)
{
    environment();
    Instance instance;
    double constructing = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto editor = openWindow (instance.processor);
        constructing += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

        if (!pumpUntil ([&] { return editor->completedFrames.load() > 0 || editor->getGLState() == 1; }))
        {
            state.SkipWithError ("no frame");
            return;
        }

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        editor.reset();
    }

    // The share of the time spent building the window before its context starts.
    state.counters["construct_ms"] = benchmark::Counter (constructing, benchmark::Counter::kAvgIterations);
}

/** The first window of the process: fonts, drawings and shaders are loaded on the way. */
void BM_OpenToFirstFrameFirst (benchmark::State& state) { openToFirstFrame (state); }

/** Every later window. */
void BM_OpenToFirstFrameAgain (benchmark::State& state) { openToFirstFrame (state); }

/** Steady frames with the product display drawn as the GPU Acceleration preference says. */
void steadyFrames (benchmark::State& state, KVXUserPrefs::GPUAcceleration gpu)
{
    environment();
    KVXUserPrefs().uiScale.set (static_cast<int> (state.range (0)));
    KVXUserPrefs().gpuAcceleration.set (gpu);
    Instance instance;
    auto editor = openWindow (instance.processor);

    if (!pumpUntil ([&] { return editor->getGLState() != 0; }) || editor->getGLState() != 2)
    {
        state.SkipWithError ("no OpenGL 3.2 frame");
        return;
    }

    // The display is built from the instance's configuration and has drawn once.
    for (int i = 0; i < 10; ++i)
        instance.render();
    pumpUntil ([&] { return editor->completedFrames.load() > 10; });

    double redrawnPixels = 0.0;

    for (auto _ : state)
    {
        std::atomic<bool> done{false};
        std::atomic<double> seconds{0.0};

        editor->openGLContext.executeOnGLThread (
            [&] (OpenGLContext&)
            {
                instance.render();
                instance.render();
                const auto start = std::chrono::steady_clock::now();
                editor->renderOpenGL();
                gl::glFinish();
                seconds.store (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

                if (auto* compositor = editor->getWindowCompositor())
                    for (const auto& area : compositor->getLastDamage())
                        redrawnPixels += static_cast<double> (area.getWidth()) * area.getHeight();

                done.store (true);
            },
            false);

        if (!pumpUntil ([&] { return done.load(); }))
        {
            state.SkipWithError ("the frame never ran");
            return;
        }

        state.SetIterationTime (seconds.load());
    }

    state.counters["window_width"] = editor->getWidth();
    // How much of the window a frame redraws before presenting it.
    state.counters["redrawn_pixels"] = benchmark::Counter (redrawnPixels, benchmark::Counter::kAvgIterations);
    editor.reset();
    KVXUserPrefs().uiScale.set (100);
    KVXUserPrefs().gpuAcceleration.set (KVXUserPrefs::GPUAcceleration::enabled);
}

/** The display's views composited by GL (GPU Acceleration enabled, the default). */
void BM_SteadyFrameWithMovingMeters (benchmark::State& state)
{
    steadyFrames (state, KVXUserPrefs::GPUAcceleration::enabled);
}

/** The display's views composited into raster surfaces (GPU Acceleration reduced). */
void BM_SteadyFrameWithMovingMetersReduced (benchmark::State& state)
{
    steadyFrames (state, KVXUserPrefs::GPUAcceleration::reduced);
}

void BM_TimerTickWithoutChange (benchmark::State& state)
{
    environment();
    Instance instance;
    auto editor = openWindow (instance.processor);
    pumpUntil ([&] { return editor->getGLState() != 0; });
    editor->stopTimer();
    double cpuSeconds = 0.0;

    // A tick asks for a frame only when something changed; when it did, the next tick comes after
    // that frame ran, as at the timer's pace.
    const auto tick = [&]
    {
        const int frames = editor->completedFrames.load();
        const int requested = editor->requestedFrames;
        const auto start = std::chrono::steady_clock::now();
        const auto cpuStart = threadSeconds();
        editor->timerCallback();
        const auto cpu = threadSeconds() - cpuStart;
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (editor->requestedFrames != requested)
            pumpUntil ([&] { return editor->completedFrames.load() > frames; }, 1000);
        return std::pair{wall, cpu};
    };

    // The opening's animations settle within a second at the timer's pace; an idle window is
    // measured after that.
    for (int i = 0; i < 60; ++i)
    {
        tick();
        MessageManager::getInstance()->runDispatchLoopUntil (16);
    }

    const int requestedBefore = editor->requestedFrames;

    for (auto _ : state)
    {
        const auto [wall, cpu] = tick();
        cpuSeconds += cpu;
        state.SetIterationTime (wall);
    }

    // The tick's own processor time: right after a frame the wall time is mostly waiting.
    state.counters["tick_cpu_us"] = benchmark::Counter (cpuSeconds * 1e6, benchmark::Counter::kAvgIterations);
    // Frames asked for by ticks that found nothing changed: any at all is drawing an idle window.
    state.counters["frames"] = editor->requestedFrames - requestedBefore;

    editor.reset();
}
} // namespace

BENCHMARK (BM_OpenToFirstFrameFirst)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenToFirstFrameAgain)->Iterations (20)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SteadyFrameWithMovingMeters)->Arg (100)->Arg (200)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SteadyFrameWithMovingMetersReduced)
    ->Arg (100)
    ->Arg (200)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TimerTickWithoutChange)->Iterations (300)->UseManualTime()->Unit (benchmark::kMicrosecond);
