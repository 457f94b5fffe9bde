#include "framework/editor/window/KVXGLDriverPreload.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace juce
{
namespace
{
struct Load
{
    std::thread thread;
    // Written by the thread, read after it was joined.
    ::Display* display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
    bool looked = false; // the thread opened (or failed to open) the display and asked for GLX
    bool started = false;
};

Load& load()
{
    // Never destroyed: a thread still loading when the process ends must not meet a destroyed
    // std::thread (which would end the process). Built in static storage rather than on the heap,
    // so that a plug-in module unloaded by its host leaves no allocation behind.
    alignas (Load) static unsigned char storage[sizeof (Load)];
    static auto* l = new (storage) Load();
    return *l;
}

/** The first shader a process compiles builds the GLSL compiler's library of built-in functions
    (with Mesa, about a third of the window's first frame), and the driver gives it up again when
    no context is left that needs it. One is compiled here, in a context kept until the loader is
    let go, by when the window's own context has compiled its shaders.
*/
void compileFirstShader (Load& l)
{
    const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, None};
    int count = 0;
    auto* configs = glXChooseFBConfig (l.display, DefaultScreen (l.display), attributes, &count);

    if (configs == nullptr)
        return;

    // A context of the oldest kind: asking for a newer version than the driver offers would raise
    // an X error, which ends the process where nobody installed a handler that forgives it.
    if (count > 0)
    {
        const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
        l.pbuffer = glXCreatePbuffer (l.display, configs[0], pbufferAttributes);
        l.context = glXCreateNewContext (l.display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    }

    XFree (configs);

    if (l.pbuffer == 0 || l.context == nullptr || !glXMakeContextCurrent (l.display, l.pbuffer, l.pbuffer, l.context))
        return;

    // Shaders came with OpenGL 2.0; an older context would only note an error.
    const auto* version = reinterpret_cast<const char*> (glGetString (GL_VERSION));

    if (version == nullptr || std::atoi (version) < 2)
    {
        glXMakeContextCurrent (l.display, None, None, nullptr);
        return;
    }

    const auto procedure = [] (const char* name)
    { return glXGetProcAddressARB (reinterpret_cast<const GLubyte*> (name)); };
    const auto createShader = reinterpret_cast<PFNGLCREATESHADERPROC> (procedure ("glCreateShader"));
    const auto shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC> (procedure ("glShaderSource"));
    const auto compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC> (procedure ("glCompileShader"));
    const auto deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC> (procedure ("glDeleteShader"));

    if (createShader != nullptr && shaderSource != nullptr && compileShader != nullptr && deleteShader != nullptr)
    {
        // Any shader will do: the library is built whole, for every version.
        const char* source = "void main() { gl_FragColor = vec4 (1.0); }\n";
        const auto shader = createShader (GL_FRAGMENT_SHADER);
        shaderSource (shader, 1, &source, nullptr);
        compileShader (shader);
        deleteShader (shader);
    }

    glXMakeContextCurrent (l.display, None, None, nullptr);
}

// Any GLX call on a display without the extension ends in an X error or worse.
bool hasGLXExtension (::Display* display)
{
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension (display, "GLX", &opcode, &event, &error) == True;
}

void loadDriver (Load& l)
{
    l.looked = true;
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    if (!hasGLXExtension (display))
    {
        XCloseDisplay (display);
        return;
    }

    // Choosing a frame-buffer configuration loads the GLX vendor library and the driver for the
    // screen, as the window's context does when it picks its own.
    const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;

    if (auto* configs = glXChooseFBConfig (display, DefaultScreen (display), attributes, &count))
        XFree (configs);

    l.display = display;
    compileFirstShader (l);
}
} // namespace

namespace
{
bool askDisplayForGLX (::Display* display, int colourBits, int alphaBits, int depthBits)
{
    bool offered = false;

    if (hasGLXExtension (display))
    {
        // What JUCE's context asks for (a window is the default drawable); it takes the first
        // configuration offered and makes its window with that one's visual.
        const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT,   GLX_DOUBLEBUFFER, True,          GLX_RED_SIZE,
                                  colourBits,      GLX_GREEN_SIZE, colourBits,       GLX_BLUE_SIZE, colourBits,
                                  GLX_ALPHA_SIZE,  alphaBits,      GLX_DEPTH_SIZE,   depthBits,     None};
        int count = 0;

        if (auto* configs = glXChooseFBConfig (display, DefaultScreen (display), attributes, &count))
        {
            if (count > 0)
                if (auto* visual = glXGetVisualFromFBConfig (display, configs[0]))
                {
                    offered = true;
                    XFree (visual);
                }

            XFree (configs);
        }
    }

    return offered;
}
} // namespace

bool KVXGLDriverPreload::displayOffersGLX (int colourBits, int alphaBits, int depthBits)
{
    // Asked once per display and format for the whole process: Mesa keeps part of what it sets up
    // for each connection that asks GLX, a few kilobytes at every window opening if asked anew,
    // and what a display offers does not change while the process runs.
    static std::mutex guard;
    static std::map<std::string, bool> answers;

    const auto* name = std::getenv ("DISPLAY");
    const auto key = std::string (name != nullptr ? name : "") + "/" + std::to_string (colourBits) + "/" +
                     std::to_string (alphaBits) + "/" + std::to_string (depthBits);

    const std::scoped_lock lock (guard);
    const auto known = answers.find (key);

    if (known != answers.end())
        return known->second;

    // Never at the same time as the load's own GLX calls, and on its connection, where it has set
    // GLX up already: each connection's first GLX call sets up a screen of the driver's (Mesa's
    // falls over when the server goes away meanwhile), and two threads doing so at once were two
    // chances for that in the first moments of a window.
    auto& l = load();

    if (l.thread.joinable())
        l.thread.join();

    bool offered = false;

    if (l.display != nullptr)
    {
        offered = askDisplayForGLX (l.display, colourBits, alphaBits, depthBits);
    }
    else if (!l.looked)
    {
        if (auto* display = XOpenDisplay (nullptr))
        {
            offered = askDisplayForGLX (display, colourBits, alphaBits, depthBits);
            XCloseDisplay (display);
        }
    }

    answers.emplace (key, offered);
    return offered;
}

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

KVXGLDriverPreload::~KVXGLDriverPreload() { letGo(); }

void KVXGLDriverPreload::letGo()
{
    auto& l = load();

    if (l.thread.joinable())
        l.thread.join();

    if (l.display != nullptr)
    {
        if (l.context != nullptr)
            glXDestroyContext (l.display, l.context);

        if (l.pbuffer != 0)
            glXDestroyPbuffer (l.display, l.pbuffer);

        XCloseDisplay (l.display);
        l.display = nullptr;
        l.context = nullptr;
        l.pbuffer = 0;
    }

    // What the load found is gone with its connection: a later question asks on its own.
    l.looked = false;
}
} // namespace juce
