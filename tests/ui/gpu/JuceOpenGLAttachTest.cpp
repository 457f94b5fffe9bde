#include "ui/GLTestSupport.h"

#include <GL/glx.h>

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <set>

// What JUCE 7.0.5 leaves behind at each window and each OpenGL attach unless the build's patches
// mend it: Xlib and X server memory a host that opens and closes the plug-in's window often would
// otherwise keep, one piece per opening.
//
// The X visual JUCE's OpenGL context takes from the driver when it attaches to a window is Xlib
// memory its caller must free: a host that opens and closes the plug-in's window keeps it
// otherwise, one per opening. This program puts itself between JUCE and the driver's
// glXGetVisualFromFBConfig (JUCE is compiled into it, so JUCE's call binds here) and watches the C
// library's free for the visual it handed out. Under a sanitizer, which owns free, it cannot.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVX_VISUAL_PROBE 0
#else
#define KVX_VISUAL_PROBE 1
#endif

namespace
{
// The drawables JUCE's contexts made through GLX, ended through GLX and drew into. glvnd keeps a
// record of every drawable it is handed until a GLX call ends it; a plain X window has no such call.
struct GLXDrawables
{
    std::mutex lock;
    std::set<GLXDrawable> made, ended, drawnInto;
};

GLXDrawables& glxDrawables()
{
    static GLXDrawables d;
    return d;
}

template <typename Function> Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

std::atomic<void*> visualHandedOut{nullptr};
std::atomic<int> visualsHandedOut{0};
std::atomic<int> visualsFreed{0};
} // namespace

extern "C"
{
    GLXWindow glXCreateWindow (Display* display, GLXFBConfig config, Window window, const int* attributes)
    {
        static const auto real = next<GLXWindow (*) (Display*, GLXFBConfig, Window, const int*)> ("glXCreateWindow");
        const auto made = real (display, config, window, attributes);
        const std::scoped_lock lock (glxDrawables().lock);
        glxDrawables().made.insert (made);
        return made;
    }

    void glXDestroyWindow (Display* display, GLXWindow window)
    {
        static const auto real = next<void (*) (Display*, GLXWindow)> ("glXDestroyWindow");
        {
            const std::scoped_lock lock (glxDrawables().lock);
            glxDrawables().ended.insert (window);
        }
        real (display, window);
    }

    void glXSwapBuffers (Display* display, GLXDrawable drawable)
    {
        static const auto real = next<void (*) (Display*, GLXDrawable)> ("glXSwapBuffers");
        {
            const std::scoped_lock lock (glxDrawables().lock);
            glxDrawables().drawnInto.insert (drawable);
        }
        real (display, drawable);
    }
}

#if KVX_VISUAL_PROBE
extern "C"
{
    void __libc_free (void*);

    XVisualInfo* glXGetVisualFromFBConfig (Display* display, GLXFBConfig config)
    {
        using Function = XVisualInfo* (*)(Display*, GLXFBConfig);
        static const auto real = reinterpret_cast<Function> (dlsym (RTLD_NEXT, "glXGetVisualFromFBConfig"));
        auto* visual = real (display, config);
        visualHandedOut = visual;
        ++visualsHandedOut;
        return visual;
    }

    void free (void* p)
    {
        if (p != nullptr)
        {
            void* expected = p;

            if (visualHandedOut.compare_exchange_strong (expected, nullptr))
                ++visualsFreed;
        }

        __libc_free (p);
    }
}
#endif

class JuceOpenGLAttachTest : public GuiTestSuite
{
protected:
    template <typename Condition> static bool pumpUntil (Condition&& condition)
    {
        for (int i = 0; i < 500 && !condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }
};

TEST_F (JuceOpenGLAttachTest, EveryAttachFreesTheVisualItTook)
{
    if (!KVX_VISUAL_PROBE)
        GTEST_SKIP() << "free belongs to the sanitizer";

    ASSERT_TRUE (atoms->haveDisplay());
    juce::Component window;
    window.setBounds (0, 0, 200, 150);
    window.addToDesktop (0);
    window.setVisible (true);

    constexpr int attaches = 5;

    for (int i = 0; i < attaches; ++i)
    {
        juce::OpenGLContext context;
        const auto before = visualsHandedOut.load();
        context.attachTo (window);
        ASSERT_TRUE (pumpUntil ([&] { return visualsHandedOut.load() > before; })) << "attach " << i;
        context.detach();
    }

    EXPECT_EQ (visualsHandedOut.load(), attaches);
    EXPECT_EQ (visualsFreed.load(), visualsHandedOut.load());
}

TEST_F (JuceOpenGLAttachTest, EveryDrawableDrawnIntoIsEndedThroughGLX)
{
    ASSERT_TRUE (atoms->haveDisplay());
    juce::Component window;
    window.setBounds (0, 0, 200, 150);
    window.addToDesktop (0);
    window.setVisible (true);

    const auto drawnInto = []
    {
        const std::scoped_lock lock (glxDrawables().lock);
        return glxDrawables().drawnInto.size();
    };

    constexpr std::size_t attaches = 3;

    for (std::size_t i = 0; i < attaches; ++i)
    {
        juce::OpenGLContext context;
        context.attachTo (window);
        ASSERT_TRUE (pumpUntil ([&] { return drawnInto() > i; })) << "attach " << i << " drew nothing";
        context.detach();
    }

    const std::scoped_lock lock (glxDrawables().lock);
    const auto& d = glxDrawables();
    EXPECT_EQ (d.drawnInto.size(), attaches);

    for (const auto drawable : d.drawnInto)
    {
        SCOPED_TRACE (drawable);
        EXPECT_EQ (d.made.count (drawable), 1u) << "drawn into without being made through GLX";
        EXPECT_EQ (d.ended.count (drawable), 1u) << "not ended through GLX when the context detached";
    }
}

namespace
{
std::atomic<int> lastXError{0};

int noteXError (Display*, XErrorEvent* error)
{
    lastXError = error->error_code;
    return 0;
}
} // namespace

// Every JUCE window gets a colormap of its own, which lives on the X server (and in Xlib's records)
// until freed: a closed window must take it along.
TEST_F (JuceOpenGLAttachTest, AClosedWindowLeavesNoColormapOnTheServer)
{
    ASSERT_TRUE (atoms->haveDisplay());
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    // Asks the server about the colormap on this connection; true when it still knows it.
    const auto exists = [display] (Colormap colormap)
    {
        const auto previous = XSetErrorHandler (noteXError);
        lastXError = 0;
        XColor colour{};
        XQueryColor (display, colormap, &colour);
        XSync (display, False);
        XSetErrorHandler (previous);
        return lastXError.load() == 0;
    };

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        juce::Component window;
        window.setBounds (0, 0, 200, 150);
        window.addToDesktop (0);
        window.setVisible (true);

        XWindowAttributes attributes{};
        ASSERT_NE (XGetWindowAttributes (display, (Window)window.getPeer()->getNativeHandle(), &attributes), 0);
        const auto colormap = attributes.colormap;
        ASSERT_NE (colormap, DefaultColormap (display, DefaultScreen (display)))
            << "the window has no colormap of its own";
        ASSERT_TRUE (exists (colormap));

        window.removeFromDesktop();
        EXPECT_FALSE (exists (colormap)) << "the closed window's colormap is still on the server";
        EXPECT_EQ (lastXError.load(), BadColor);
    }

    XCloseDisplay (display);
}
