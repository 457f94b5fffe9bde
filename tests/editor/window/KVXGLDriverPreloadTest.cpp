// The driver load the first window starts must never end the process, whatever the display's GL
// offers: a plug-in shares its process with the host, and nothing here installs an X error
// handler (Xlib's own ends the process on the first error). Each case runs in a process of its
// own, as the driver reads its settings once; a display without GLX is a server of its own.

#include "framework/editor/window/KVXGLDriverPreload.h"
#include "ui/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

INSTANTIATE_TEST_SUITE_P (Displays, KVXGLDriverPreloadTest,
                          ::testing::Values (Case{"Offered", nullptr}, Case{"OpenGL21", "2.1"}, Case{"OpenGL31", "3.1"},
                                             Case{"NoDisplay", nullptr, false}),
                          [] (const auto& tested) { return std::string (tested.param.name); });
} // namespace
