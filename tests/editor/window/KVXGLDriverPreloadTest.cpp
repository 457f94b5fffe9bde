// The driver load the first window starts must never end the process, whatever the display's GL
// offers: a plug-in shares its process with the host, and nothing here installs an X error
// handler (Xlib's own ends the process on the first error). Each case runs in a process of its
// own, as the driver reads its settings once; a display without GLX is a server of its own.

#include "framework/editor/window/KVXGLDriverPreload.h"
#include "ui/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace
{
/** What the program's calls to choose a GLX frame-buffer configuration did: each connection's
    first one sets up the driver's screen for it. The calls pass through to GLX. */
struct ChoosingCalls
{
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id asking; // the thread that asks the display whether it offers GLX
    int running = 0, mostAtOnce = 0, questions = 0;
    bool otherThreadHeld = false;
    std::set<Display*> connections;
    std::set<std::thread::id> questionThreads;
};

ChoosingCalls& choosingCalls()
{
    static ChoosingCalls calls;
    return calls;
}

bool asksForDoubleBuffering (const int* attributes)
{
    for (auto* a = attributes; a != nullptr && *a != None; a += 2)
        if (a[0] == GLX_DOUBLEBUFFER)
            return true;

    return false;
}
} // namespace

extern "C" GLXFBConfig* glXChooseFBConfig (Display* display, int screen, const int* attributes, int* count)
{
    using Choose = GLXFBConfig* (*)(Display*, int, const int*, int*);
    static const auto choose = reinterpret_cast<Choose> (dlsym (RTLD_NEXT, "glXChooseFBConfig"));
    auto& calls = choosingCalls();

    {
        std::unique_lock lock (calls.mutex);
        calls.mostAtOnce = std::max (calls.mostAtOnce, ++calls.running);
        calls.connections.insert (display);

        if (asksForDoubleBuffering (attributes))
        {
            ++calls.questions;
            calls.questionThreads.insert (std::this_thread::get_id());
        }

        calls.changed.notify_all();

        // The first call of another thread stays in long enough for a question asked meanwhile
        // to meet it, however quickly this one would end.
        if (calls.asking != std::thread::id() && std::this_thread::get_id() != calls.asking && !calls.otherThreadHeld)
        {
            calls.otherThreadHeld = true;
            calls.changed.wait_for (lock, std::chrono::seconds (1), [&] { return calls.running > 1; });
        }
    }

    auto* configs = choose (display, screen, attributes, count);
    const std::scoped_lock lock (calls.mutex);
    --calls.running;
    return configs;
}

namespace
{
struct Case
{
    const char* name;
    const char* glVersion; // what Mesa is made to report; null: what it offers
    bool display = true;
};

class KVXGLDriverPreloadTest : public ::testing::TestWithParam<Case>
{
};

TEST_P (KVXGLDriverPreloadTest, LoadingAndLettingGoLeavesTheProcessRunning)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto& c = GetParam();

    EXPECT_EXIT (
        {
            if (c.glVersion != nullptr)
                setenv ("MESA_GL_VERSION_OVERRIDE", c.glVersion, 1);

            if (!c.display)
                unsetenv ("DISPLAY");

            {
                juce::KVXGLDriverPreload first;
                juce::KVXGLDriverPreload later; // does nothing of its own
            }

            // Every display here offers GLX; without a display there is nothing to offer it.
            std::exit (juce::KVXGLDriverPreload::displayOffersGLX (8, 8, 16) == c.display ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST (KVXGLDriverPreloadWithoutGLXTest, NeitherTheLoadNorTheQuestionTouchesGLX)
{
    // Forked, not run again from the start: the server must be the parent's, so that it ends
    // with the test whatever the child does.
    GTEST_FLAG_SET (death_test_style, "fast");
    const corvane_ui_test::PrivateDisplay display ({"-extension", "GLX"});
    ASSERT_FALSE (display.name().empty()) << "Xvfb did not start";

    // Xlib reports a GLX call on this display on the error stream ("extension "GLX" missing"),
    // where the call does not end the process anyway: the stream must stay empty.
    EXPECT_EXIT (
        {
            {
                juce::KVXGLDriverPreload first;
                juce::KVXGLDriverPreload later;
            }

            std::exit (juce::KVXGLDriverPreload::displayOffersGLX (8, 8, 16) ? 1 : 0);
        },
        ::testing::ExitedWithCode (0), "^$");
}

TEST (KVXGLDriverPreloadQuestionTest, IsAskedOnceOnTheLoadsConnectionAndNeverBesideIt)
{
    // Every connection's first GLX call sets up a screen of the driver's, and one whose server
    // goes away meanwhile takes the process down with it: the question while the load runs must
    // neither set up one more connection nor run beside the load's calls.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            auto& calls = choosingCalls();
            calls.asking = std::this_thread::get_id();
            bool offered = false;

            {
                juce::KVXGLDriverPreload load;
                offered = juce::KVXGLDriverPreload::displayOffersGLX (8, 8, 16);
                offered = juce::KVXGLDriverPreload::displayOffersGLX (8, 8, 16) && offered;
            }

            const std::scoped_lock lock (calls.mutex);
            std::cerr << "offered " << offered << ", connections " << calls.connections.size() << ", at once "
                      << calls.mostAtOnce << ", questions " << calls.questions << " on " << calls.questionThreads.size()
                      << " thread(s)\n";
            std::exit (offered && calls.connections.size() == 1 && calls.mostAtOnce == 1 && calls.questions == 1 &&
                               calls.questionThreads == std::set<std::thread::id>{calls.asking}
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Displays, KVXGLDriverPreloadTest,
                          ::testing::Values (Case{"Offered", nullptr}, Case{"OpenGL21", "2.1"}, Case{"OpenGL31", "3.1"},
                                             Case{"NoDisplay", nullptr, false}),
                          [] (const auto& tested) { return std::string (tested.param.name); });
} // namespace
