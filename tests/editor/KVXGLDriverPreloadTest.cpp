// The driver load the first window starts must never end the process, whatever the display's GL
// offers: a plug-in shares its process with the host, and nothing here installs an X error
// handler (Xlib's own ends the process on the first error). Each case runs in a process of its
// own, as the driver reads its settings once.

#include "framework/editor/KVXGLDriverPreload.h"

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

            std::exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Displays, KVXGLDriverPreloadTest,
                          ::testing::Values (Case{"Offered", nullptr}, Case{"OpenGL21", "2.1"},
                                             Case{"OpenGL31", "3.1"}, Case{"NoDisplay", nullptr, false}),
                          [] (const auto& tested) { return std::string (tested.param.name); });
} // namespace
