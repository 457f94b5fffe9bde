// The window's life in a host: opened and closed many times while a host renders blocks, every
// close ending JUCE's OpenGL render thread and freeing what the window held; two windows at once,
// the one left open going on drawing after the other closed; a window shown long after it was
// built, and one whose context came only after its wait for a first frame ran out.

#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "processor/AUStyleHost.h"
#include "ui/LiveHeap.h"
#include "ui/RenderThreadSupport.h"
#include "editor/PresetBrowserTestSupport.h"

// Last: X11 comes with it.
#include "editor/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

using namespace juce;
using corvane_ui_test::renderThreads;
using corvane_ui_test::renderThreadsBeyond;

namespace
{
/** Runs the message loop until `done` holds or `limitMs` of loop time passed. */
bool pumpUntil (const std::function<bool()>& done, int limitMs = 30000)
{
    return AUStyleHost::pumpUntil (done, limitMs);
}

/** A host's audio thread: renders blocks through the test host until stopped, and can be waited
    for until it rendered a number of blocks. */
class RenderingThread
{
public:
    explicit RenderingThread (KVXAudioProcessor& p) : host (p)
    {
        host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo());
        host.prepare (48000.0, 256);
        thread = std::thread ([this, &p] { run (p.getTotalNumInputChannels()); });
    }

    ~RenderingThread()
    {
        stop.store (true);
        thread.join();
    }

    /** Blocks until `count` more blocks were rendered; false after a generous limit. */
    bool waitForBlocks (int count)
    {
        std::unique_lock lock (mutex);
        const auto target = rendered + count;
        return rendering.wait_for (lock, std::chrono::seconds (30), [&] { return rendered >= target; });
    }

private:
    void run (int channels)
    {
        AudioBuffer<float> buffer (channels, 256);

        while (!stop.load())
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, 0.5f * std::sin (0.03f * static_cast<float> (i + c)));

            host.render (buffer);

            {
                const std::scoped_lock lock (mutex);
                ++rendered;
            }

            rendering.notify_all();
        }
    }

    AUStyleHost host;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable rendering;
    long rendered = 0;
    std::thread thread;
};

class EditorLifecycleTest : public corvane_editor_test::WindowTestSuite
{
protected:
    /** Opens a window on the (virtual) display, as a host does. */
    static std::unique_ptr<KVXAudioProcessorEditor> openOnDisplay (KVXAudioProcessor& p)
    {
        auto editor = std::make_unique<KVXAudioProcessorEditor> (p);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return editor;
    }
};
} // namespace

TEST_F (EditorLifecycleTest, OpensAndClosesAHundredTimesWhileTheHostRenders)
{
    // The moments a host closes the window at, taken in turn.
    enum class Close
    {
        beforeShowing,   // built, never on screen: no context was made
        atOnce,          // on screen, JUCE's render thread making the context or its first frame
        afterFirstFrame, // drawn at least once, later frames requested every tick
    };

    struct Case
    {
        const char* name;
        Close moment;
    };

    const Case cases[] = {
        {"before showing", Close::beforeShowing},
        {"at once", Close::atOnce},
        {"after the first frame", Close::afterFirstFrame},
    };

    KVXAudioProcessor p;
    // What the processor shares with a window: a window that outlived its close holds these.
    const auto usageOwners = p.drawingUsage.use_count();
    const auto controllerOwners = p.presetController.use_count();

    RenderingThread audio (p);
    // Mesa's threads, started with the first context, stay; JUCE's render thread must not.
    std::optional<std::set<String>> lasting;

    for (int i = 0; i < 100; ++i)
    {
        const auto& c = cases[static_cast<size_t> (i) % std::size (cases)];
        SCOPED_TRACE (std::to_string (i) + ": " + c.name);

        auto editor = std::make_unique<KVXAudioProcessorEditor> (p);

        if (c.moment != Close::beforeShowing)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        if (c.moment == Close::atOnce)
        {
            MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
        else if (c.moment == Close::afterFirstFrame)
        {
            ASSERT_TRUE (pumpUntil ([&] { return editor->getGLState() != 0; }));
        }

        ASSERT_TRUE (audio.waitForBlocks (1));
        const bool drew = editor->getGLState() == 2;
        editor.reset();

        // The close joined the render thread: it is gone when the destructor returns.
        if (!lasting.has_value() && drew)
        {
            lasting = renderThreads();
        }
        else if (lasting.has_value())
        {
            ASSERT_EQ (renderThreadsBeyond (*lasting).size(), 0u);
        }

        EXPECT_FALSE (p.timerQueue.consumerActive.load());
        EXPECT_FALSE (p.renderQueue.consumerActive.load());
    }

    EXPECT_TRUE (lasting.has_value()) << "no window drew a frame";
    EXPECT_EQ (p.drawingUsage.use_count(), usageOwners);
    EXPECT_EQ (p.presetController.use_count(), controllerOwners);
}

// A host opens the window each time the user clicks the plug-in's slot: over hundreds of openings
// with a user's long preset list, nothing a window made may stay behind on the heap, and the preset
// controller, which lives as long as the plug-in, must not keep the rows' ended connections.
TEST_F (EditorLifecycleTest, ManyOpeningsWithALongPresetListLeaveTheHeapFlat)
{
    corvane_editor_test::writeUserPresetList (300);
    KVXAudioProcessor p;
    RenderingThread audio (p);

    constexpr int openings = 300;
    constexpr int warmUp = 40;
    corvane_ui_test::HeapTrend heap (40);
    size_t recordsAfterWarmUp = 0;

    for (int i = 0; i < openings; ++i)
    {
        SCOPED_TRACE (i);
        auto editor = openOnDisplay (p);

        // Every fifth window draws before it closes; the others close while their context starts.
        if (i % 5 == 0)
            ASSERT_TRUE (pumpUntil ([&] { return editor->getGLState() != 0; }));
        else
            MessageManager::getInstance()->runDispatchLoopUntil (1);

        editor.reset();
        MessageManager::getInstance()->runDispatchLoopUntil (1);

        if (i == warmUp)
            recordsAfterWarmUp = p.presetController->presetSelected.getNumConnectionRecords();

        if (i >= warmUp)
            heap.sample();
    }

    // One window's rows at most: those of the last window, ended since the controller's last connect.
    EXPECT_LE (p.presetController->presetSelected.getNumConnectionRecords(), recordsAfterWarmUp);

    // Measured: 120 to 260 bytes an opening, nearly all of it Xlib's queue of X events read but not
    // yet handled (JUCE reads on only when more arrive), whose entries Xlib keeps for reuse: it grows
    // with the longest backlog seen, which varies from run to run. Before the build's JUCE patches
    // freed each window's colormap and glvnd's record of each drawable drawn into: 390.
    // The backlog's peak, and so this figure, rises with the load: one run of the whole test command
    // in parallel measured 860. The allowance stays far below what the row connections that outlived
    // their rows left (kilobytes an opening with this list); the mended X and GL causes have tests of
    // their own in JuceOpenGLAttachTest.
    if (heap.counted())
    {
        EXPECT_LT (heap.growthPerSample(), 1536.0) << "bytes left on the heap per opening";
    }
}

TEST_F (EditorLifecycleTest, TheWindowLeftOpenGoesOnDrawingAfterTheOtherCloses)
{
    // Both windows draw through JUCE's one render thread, so the second one's first frame waits
    // for the first one's; on a loaded machine that wait may outlast the window's limit for a
    // first frame, and the window then paints in software (the test below forces that case).
    // Either way the window left open goes on showing after the other closed.
    for (int run = 0; run < 4; ++run)
    {
        const bool firstClosesFirst = run % 2 == 0;
        SCOPED_TRACE (std::to_string (run) + (firstClosesFirst ? ": first closes first" : ": second closes first"));

        KVXAudioProcessor a, b;
        auto ea = openOnDisplay (a);
        auto eb = openOnDisplay (b);
        ASSERT_TRUE (pumpUntil ([&] { return ea->getGLState() != 0 && eb->getGLState() != 0; }));

        auto& closing = firstClosesFirst ? ea : eb;
        auto& remaining = firstClosesFirst ? *eb : *ea;
        closing.reset();

        if (remaining.getGLState() == 2)
        {
            // Frames go on: the timer asks for one every tick.
            EXPECT_TRUE (remaining.openGLContext.isAttached());
            const auto framesAtClose = remaining.completedFrames.load();
            EXPECT_TRUE (pumpUntil ([&] { return remaining.completedFrames.load() >= framesAtClose + 5; }))
                << "frames stopped at " << remaining.completedFrames.load();
        }
        else
        {
            // Software painting: the context goes, and the window paints its controls itself.
            EXPECT_EQ (remaining.getGLState(), 1);
            EXPECT_TRUE (pumpUntil ([&] { return !remaining.openGLContext.isAttached(); }));
            EXPECT_EQ (remaining.completedFrames.load(), 0);
        }

        ea.reset();
        eb.reset();
    }
}

TEST_F (EditorLifecycleTest, AWindowShownLongAfterItWasBuiltWaitsForItsFirstFrameOnlyOnScreen)
{
    // Hosts build the view and put it on screen later; JUCE makes the context only then. The wait
    // for a first frame (about a second) must not run out meanwhile: that sent every window a host
    // showed late to software painting.
    KVXAudioProcessor p;
    auto editor = std::make_unique<KVXAudioProcessorEditor> (p);
    const auto built = juce::Time::getMillisecondCounter();
    int ticks = 0;
    // Ticks go on off screen; wait well beyond the limit, counted in ticks that really ran.
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            if (p.timerQueue.push ([&ticks] (KVXAudioProcessorEditor*) { ++ticks; }))
                MessageManager::getInstance()->runDispatchLoopUntil (20);
            return juce::Time::getMillisecondCounter() - built > 2000 && ticks > 0;
        }));
    EXPECT_EQ (editor->getGLState(), 0);

    // On screen the window is drawn (or, should the first frame come too late on a loaded
    // machine, painted in software with its context gone).
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return editor->getGLState() != 0; }));
    MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (editor->openGLContext.isAttached(), editor->getGLState() == 2);
}

TEST_F (EditorLifecycleTest, ASecondWindowWhoseContextCameTooLateIsDrawnOrPainted)
{
    // Both windows share JUCE's one render thread. While the first window's frame is held there
    // (through its processor's drawing ring, which a frame drains before it draws), the second
    // window cannot get its context, and its wait for a first frame runs out: it goes to software
    // painting. The held frame is let go once the second window gave up; the render thread then
    // makes the second window's context before the detach takes it away. The window must end up
    // painted in software, or drawn by an attached context: never a finished frame over a
    // detached context, which nobody draws again.
    KVXAudioProcessor a, b;
    auto first = openOnDisplay (a);
    ASSERT_TRUE (pumpUntil ([&] { return first->getGLState() != 0; }));

    if (first->getGLState() != 2)
        GTEST_SKIP() << "the first window's own first frame came too late on this loaded machine";

    std::atomic<KVXAudioProcessorEditor*> second{nullptr};
    std::atomic<bool> held{false};
    ASSERT_TRUE (a.renderQueue.push (
        [&second, &held] (KVXAudioProcessorEditor*)
        {
            held.store (true);
            const auto limit = juce::Time::getMillisecondCounter() + 30000;

            while (juce::Time::getMillisecondCounter() < limit)
            {
                if (auto* w = second.load(); w != nullptr && w->getGLState() != 0)
                    break;

                std::this_thread::yield();
            }
        }));

    ASSERT_TRUE (pumpUntil ([&] { return held.load(); }));
    auto late = openOnDisplay (b);
    second.store (late.get());

    ASSERT_TRUE (pumpUntil ([&] { return late->getGLState() != 0; }));

    if (late->getGLState() == 2)
    {
        EXPECT_TRUE (late->openGLContext.isAttached()) << "a finished frame over a detached context";
        const auto frames = late->completedFrames.load();
        EXPECT_TRUE (pumpUntil ([&] { return late->completedFrames.load() > frames; }));
    }
    else
    {
        EXPECT_EQ (late->getGLState(), 1);
        EXPECT_TRUE (pumpUntil ([&] { return !late->openGLContext.isAttached(); }));
        EXPECT_EQ (late->completedFrames.load(), 0);
    }

    // The first window goes on drawing.
    const auto firstFrames = first->completedFrames.load();
    EXPECT_TRUE (pumpUntil ([&] { return first->completedFrames.load() > firstFrames; }));
}

TEST_F (EditorLifecycleTest, TheFirstWindowLeavesOneRasteriserPool)
{
    // The driver load started with the first window opens a display connection of its own, and
    // with llvmpipe every connection's screen starts its own pool of rasteriser threads. Run in a
    // process of its own: only the first window of a process starts the load.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    constexpr int poolSize = 3;

    EXPECT_EXIT (
        {
            setenv ("LP_NUM_THREADS", std::to_string (poolSize).c_str(), 1);

            const auto rasteriserThreads = []
            {
                int count = 0;

                for (const auto& task : File ("/proc/self/task").findChildFiles (File::findDirectories, false))
                    if (task.getChildFile ("comm").loadFileAsString().startsWith ("llvmpipe"))
                        ++count;

                return count;
            };

            KVXAudioProcessor p;
            auto editor = openOnDisplay (p);

            if (!pumpUntil ([&] { return editor->getGLState() == 2; }))
                std::exit (2); // no frame: nothing to count

            const bool onePool = pumpUntil ([&] { return rasteriserThreads() <= poolSize; });
            std::fprintf (stderr, "llvmpipe threads: %d\n", rasteriserThreads());
            editor.reset();
            // Without the process's exit-time destructors, which JUCE's singletons do not outlive.
            std::_Exit (onePool ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}
