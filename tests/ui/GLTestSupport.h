#pragma once

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include "PrivateDisplay.h"

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

/** Runs test code on JUCE's OpenGL render thread with an OpenGL 3.2 core context current.

    A small window on the (virtual) display carries the context; the test thread is JUCE's message
    thread and pumps the message loop while the work runs, as JUCE's renderer needs it to. A machine
    that cannot make a 3.2 core context fails the test: the drawing code cannot run without one.
*/
/** Interns the window-manager atoms on the display. JUCE only looks them up, and then sets and
    reads window properties under them: on a virtual X server without a window manager nobody has
    made that atom yet, and the X error ends the process. The connection stays open, because an X
    server that loses its last client resets and forgets its atoms. Made before JUCE opens the
    display.
*/
class WindowManagerAtoms
{
public:
    WindowManagerAtoms() : display (XOpenDisplay (nullptr))
    {
        if (display != nullptr)
            for (const auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                     "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
                XInternAtom (display, name, False);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** True when the X display could be opened. */
    bool haveDisplay() const noexcept { return display != nullptr; }

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

private:
    Display* display;
};

/** A test suite whose tests make JUCE components: the window-manager atoms first, then JUCE's GUI
    side, for the whole suite; torn down in the opposite order.
*/
class GuiTestSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        atoms = std::make_unique<WindowManagerAtoms>();
        juceGui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite()
    {
        juceGui.reset();
        atoms.reset();
    }

    static inline std::unique_ptr<WindowManagerAtoms> atoms;
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceGui;
};

/** A suite whose tests need the keyboard focus, on an X server of its own: on the display the
    test command shares, any other program that gives its window the focus takes it from this one.
*/
template <typename Suite = GuiTestSuite> class OnPrivateDisplay : public Suite
{
protected:
    static void SetUpTestSuite()
    {
        privateDisplay = std::make_unique<corvane_ui_test::PrivateDisplay>();
        ASSERT_FALSE (privateDisplay->name().empty()) << "Xvfb did not start";
        Suite::SetUpTestSuite();
    }

    static void TearDownTestSuite()
    {
        Suite::TearDownTestSuite();
        privateDisplay.reset();
    }

    static inline std::unique_ptr<corvane_ui_test::PrivateDisplay> privateDisplay;
};

class GLTestContext
{
public:
    GLTestContext()
    {
        if (!atoms.haveDisplay())
            return; // JUCE cannot make a window without one; every run reports it

        window.setBounds (0, 0, 64, 64);
        window.setOpaque (true);
        window.addToDesktop (0);
        window.setVisible (true);

        context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
        context.setComponentPaintingEnabled (false);
        context.setContinuousRepainting (false);
        context.attachTo (window);
    }

    ~GLTestContext()
    {
        if (!atoms.haveDisplay())
            return;

        context.detach();
        window.removeFromDesktop();
    }

    /** Runs `work` on the GL thread and returns once it ran (or fails the test when it never does,
        after a generous limit). Returns false when no 3.2 core context was current.
    */
    bool run (std::function<void()> work)
    {
        if (!atoms.haveDisplay() || unusable)
        {
            ADD_FAILURE() << (atoms.haveDisplay() ? "no OpenGL 3.2 core context could be made"
                                                  : "no X display to make a GL context on");
            return false;
        }

        auto done = std::make_shared<std::atomic<bool>> (false);
        auto core = std::make_shared<std::atomic<bool>> (false);

        context.executeOnGLThread (
            [work, done, core] (juce::OpenGLContext&)
            {
                *core = hasCoreContext();

                if (*core)
                    work();

                *done = true;
            },
            false);
        context.triggerRepaint();

        // Generous: a loaded machine running many GL tests at once may take a while to start a
        // context, but one that never does must not hang the suite.
        for (int slice = 0; slice < 3000 && !*done; ++slice)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        EXPECT_TRUE (done->load()) << "the OpenGL render thread never ran the test code";
        EXPECT_TRUE (core->load()) << "no OpenGL 3.2 core context could be made";
        unusable = !(done->load() && core->load()); // later tests fail at once instead of waiting again
        return !unusable;
    }

private:
    static bool hasCoreContext()
    {
        using namespace juce::gl;
        GLint major = 0, minor = 0, profile = 0;
        glGetIntegerv (GL_MAJOR_VERSION, &major);
        glGetIntegerv (GL_MINOR_VERSION, &minor);
        glGetIntegerv (GL_CONTEXT_PROFILE_MASK, &profile);
        return (major > 3 || (major == 3 && minor >= 2)) &&
               (static_cast<GLuint> (profile) & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }

    WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::Component window;
    juce::OpenGLContext context;
    bool unusable = false;
};
