#include "framework/editor/KVXGLDriverPreload.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <system_error>
#include <thread>

namespace juce
{
namespace
{
struct Load
{
    std::thread thread;
    ::Display* display = nullptr; // written by the thread, read after it was joined
    bool started = false;
};

Load& load()
{
    // Never destroyed: a thread still loading when the process ends must not meet a destroyed
    // std::thread (which would end the process).
    static auto* l = new Load();
    return *l;
}

void loadDriver (Load& l)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    // Choosing a frame-buffer configuration loads the GLX vendor library and the driver for the
    // screen, as the window's context does when it picks its own.
    const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;

    if (auto* configs = glXChooseFBConfig (display, DefaultScreen (display), attributes, &count))
        XFree (configs);

    l.display = display;
}
} // namespace

KVXGLDriverPreload::KVXGLDriverPreload()
{
    auto& l = load();

    if (l.started)
        return;

    l.started = true;

    try
    {
        l.thread = std::thread ([&l] { loadDriver (l); });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the window's context loads the driver itself.
    }
}

KVXGLDriverPreload::~KVXGLDriverPreload()
{
    auto& l = load();

    if (l.thread.joinable())
        l.thread.join();

    if (l.display != nullptr)
    {
        XCloseDisplay (l.display);
        l.display = nullptr;
    }
}
} // namespace juce
