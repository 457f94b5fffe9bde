#include "GLTestSupport.h"

#include <GL/glx.h>

#include <atomic>
#include <dlfcn.h>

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
std::atomic<void*> visualHandedOut {nullptr};
std::atomic<int> visualsHandedOut {0};
std::atomic<int> visualsFreed {0};
} // namespace

#if KVX_VISUAL_PROBE
extern "C"
{
void __libc_free (void*);

XVisualInfo* glXGetVisualFromFBConfig (Display* display, GLXFBConfig config)
{
    using Function = XVisualInfo* (*) (Display*, GLXFBConfig);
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
    template <typename Condition>
    static bool pumpUntil (Condition&& condition)
    {
        for (int i = 0; i < 500 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        return condition();
    }
};

TEST_F (JuceOpenGLAttachTest, EveryAttachFreesTheVisualItTook)
{
    if (! KVX_VISUAL_PROBE)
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
