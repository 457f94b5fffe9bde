// The Standalone app as a user starts it: the built program runs, shows its window on the
// (virtual) display under the product's name and the window's size, and ends when asked to.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

int keepGoingOnXError (Display*, XErrorEvent*) { return 0; }

/** A shown top-level window: its X id, name and size. */
struct FoundWindow
{
    Window id = 0;
    std::string name;
    int width = 0, height = 0;
    std::optional<long> pid; ///< _NET_WM_PID, where the program set it
};

std::optional<long> windowPid (Display* display, Window window)
{
    const auto property = XInternAtom (display, "_NET_WM_PID", True);

    if (property == 0)
        return std::nullopt;

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                            &data) != Success ||
        data == nullptr)
        return std::nullopt;

    std::optional<long> pid;

    if (format == 32 && count == 1)
        pid = *reinterpret_cast<long*> (data);

    XFree (data);
    return pid;
}

/** The window's title: _NET_WM_NAME (UTF-8), which JUCE sets, else WM_NAME. */
std::string windowName (Display* display, Window window)
{
    XTextProperty text{};

    if (const auto netName = XInternAtom (display, "_NET_WM_NAME", True); netName != 0)
        if (XGetTextProperty (display, window, &text, netName) != 0 && text.value != nullptr)
        {
            std::string name (reinterpret_cast<const char*> (text.value), text.nitems);
            XFree (text.value);

            if (!name.empty())
                return name;
        }

    if (XGetWMName (display, window, &text) != 0 && text.value != nullptr)
    {
        std::string name (reinterpret_cast<const char*> (text.value), text.nitems);
        XFree (text.value);
        return name;
    }

    return {};
}

/** Every viewable window directly below the root (no window manager reparents them here). */
std::vector<FoundWindow> shownWindows (Display* display)
{
    std::vector<FoundWindow> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return found;

    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};

        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;

        FoundWindow w;
        w.id = children[i];
        w.name = windowName (display, children[i]);

        w.width = attributes.width;
        w.height = attributes.height;
        w.pid = windowPid (display, children[i]);
        found.push_back (w);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

/** Whether a window below `parent` (at any depth) has exactly this size. */
bool hasDescendantOfSize (Display* display, Window parent, int width, int height)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;

    if (XQueryTree (display, parent, &root, &up, &children, &count) == 0)
        return false;

    bool found = false;

    for (unsigned i = 0; i < count && !found; ++i)
    {
        XWindowAttributes attributes{};

        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.width == width &&
            attributes.height == height)
            found = true;
        else
            found = hasDescendantOfSize (display, children[i], width, height);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

/** The program this test starts, running until it is ended by its process id. */
class StartedProgram
{
public:
    /** `display`: the DISPLAY it gets; none: it inherits the test's, empty: it has none. */
    StartedProgram (const std::string& path, const std::string& home, const std::string& errorFile = "/dev/null",
                    const std::optional<std::string>& display = std::nullopt)
    {
        std::vector<std::string> environment;

        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry (*e);

            if (entry.rfind ("HOME=", 0) != 0 && entry.rfind ("XDG_CONFIG_HOME=", 0) != 0 &&
                (!display.has_value() || entry.rfind ("DISPLAY=", 0) != 0))
                environment.push_back (entry);
        }

        // Its settings and preferences go to a private folder, never the user's.
        environment.push_back ("HOME=" + home);
        environment.push_back ("XDG_CONFIG_HOME=" + home + "/.config");

        if (display.has_value() && !display->empty())
            environment.push_back ("DISPLAY=" + *display);

        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back (entry.data());
        envp.push_back (nullptr);

        std::string program = path;
        char* argv[] = {program.data(), nullptr};

        // What it writes on stderr goes to a file the test reads.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                          0644);

        if (posix_spawn (&pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
    }

    /** Ends a program the test left running (a failed check), the same way. */
    ~StartedProgram() { end (std::chrono::seconds (30)); }

    /** Asks it to end (SIGTERM) and waits up to `limit`; SIGKILL only after that. True when it
        ended on the request. */
    bool end (std::chrono::seconds limit)
    {
        // A program already reaped has given up its id, which another process may hold now.
        if (pid <= 0 || ended)
            return false;

        kill (pid, SIGTERM);
        const auto deadline = Clock::now() + limit;

        while (Clock::now() < deadline)
        {
            int status = 0;

            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                ended = true;
                return WIFEXITED (status) || (WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        // Still running after the generous limit: it did not end on the request.
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        ended = true;
        return false;
    }

    /** False once the program exited by itself. */
    bool running()
    {
        int status = 0;

        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            ended = true;
            endStatus = status;
        }

        return !ended;
    }

    /** Waits up to `limit` for the program to end by itself; its wait status, none when it was
        still running (it is then left to the destructor). */
    std::optional<int> waitForEnd (std::chrono::seconds limit)
    {
        const auto deadline = Clock::now() + limit;

        while (running() && Clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));

        return ended ? endStatus : std::nullopt;
    }

    pid_t pid = -1;

private:
    bool ended = false;
    std::optional<int> endStatus;
};

std::string readFile (const std::filesystem::path& path)
{
    std::ifstream file (path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

TEST (StandaloneApp, ShowsItsWindowAndEndsWhenAsked)
{
    XSetErrorHandler (keepGoingOnXError);
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "no X display";

    const auto home = std::filesystem::temp_directory_path() / ("corvane-standalone-" + std::to_string (getpid()));
    std::filesystem::create_directories (home);

    {
        const auto errors = home / "stderr.txt";
        StartedProgram app (CORVANE_STANDALONE_PROGRAM, home.string(), errors.string());
        ASSERT_GT (app.pid, 0) << "could not start " << CORVANE_STANDALONE_PROGRAM;

        // Its window appears once the program built it, and the view inside it once JUCE put its
        // OpenGL window over the view; a loaded machine may take long for both. The view at a new
        // user's settings (advanced pane closed, 100 %) is 492 x 388, the app's frame around it.
        constexpr int viewWidth = 492, viewHeight = 388;
        std::optional<FoundWindow> window;
        bool holdsView = false;
        const auto deadline = Clock::now() + std::chrono::seconds (60);

        while (!holdsView && Clock::now() < deadline && app.running())
        {
            for (const auto& w : shownWindows (display))
                if (w.name == "Corvane Limiter")
                    window = w;

            holdsView = window.has_value() && hasDescendantOfSize (display, window->id, viewWidth, viewHeight);

            if (!holdsView)
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        ASSERT_TRUE (window.has_value()) << "no window named \"Corvane Limiter\" appeared";
        EXPECT_TRUE (holdsView) << "the window (" << window->width << " x " << window->height
                                << ") holds no 492 x 388 view";
        EXPECT_GE (window->width, viewWidth);
        EXPECT_GE (window->height, viewHeight);

        // JUCE names the window's process; it is the one this test started.
        if (window->pid.has_value())
        {
            EXPECT_EQ (*window->pid, static_cast<long> (app.pid));
        }

        EXPECT_TRUE (app.end (std::chrono::seconds (30))) << "the program did not end on SIGTERM";

        // Without a sound card (and no sound server) no output device opens: the program says so
        // on stderr, once (the window's notice bar says it too).
        const auto said = readFile (errors);
        const std::string notice = "Corvane Limiter: No audio output device could be opened";
        const auto first = said.find (notice);

        if (!std::filesystem::exists ("/dev/snd") && std::getenv ("JACK_DEFAULT_SERVER") == nullptr)
        {
            EXPECT_NE (first, std::string::npos) << "stderr: " << said;
        }

        if (first != std::string::npos)
        {
            EXPECT_EQ (said.find (notice, first + 1), std::string::npos) << "said more than once: " << said;
        }
    }

    XCloseDisplay (display);
    std::filesystem::remove_all (home);
}

// Without a display the program has nowhere to show its window: it says so on stderr and ends
// with a failure status by itself, not by a signal.
TEST (StandaloneApp, WithoutADisplaySaysSoAndFails)
{
    // A display number nothing answers on: the first from a high one without a server.
    std::string silent;

    for (int number = 9000; number < 9100 && silent.empty(); ++number)
    {
        auto name = std::to_string (number);
        name.insert (name.begin(), ':');

        if (auto* answering = XOpenDisplay (name.c_str()))
            XCloseDisplay (answering);
        else
            silent = name;
    }

    ASSERT_FALSE (silent.empty()) << "every display from :9000 to :9099 answers";

    struct Case
    {
        const char* name;
        std::string display; // empty: no DISPLAY at all
        std::string told;
    };

    const Case cases[] = {
        {"no DISPLAY", "", "Corvane Limiter: No display could be opened (DISPLAY is not set)."},
        {"no server", silent, "Corvane Limiter: No display could be opened (DISPLAY=" + silent + ")."},
    };

    bool localServer = false;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Without DISPLAY, the program tries the local display :0.
        if (c.display.empty())
            if (auto* local = XOpenDisplay (":0"))
            {
                XCloseDisplay (local);
                localServer = true;
                continue;
            }

        const auto home =
            std::filesystem::temp_directory_path() / ("corvane-standalone-nodisplay-" + std::to_string (getpid()));
        std::filesystem::create_directories (home);
        const auto errors = home / "stderr.txt";

        {
            StartedProgram app (CORVANE_STANDALONE_PROGRAM, home.string(), errors.string(), c.display);
            ASSERT_GT (app.pid, 0) << "could not start " << CORVANE_STANDALONE_PROGRAM;

            const auto status = app.waitForEnd (std::chrono::seconds (60));
            ASSERT_TRUE (status.has_value()) << "still running after a minute";

            if (WIFSIGNALED (*status))
            {
                ADD_FAILURE() << "ended by signal " << WTERMSIG (*status);
            }
            else
            {
                EXPECT_TRUE (WIFEXITED (*status));
                EXPECT_NE (WEXITSTATUS (*status), 0);
            }
        }

        const auto said = readFile (errors);
        EXPECT_NE (said.find (c.told), std::string::npos) << "stderr: " << said;
        std::filesystem::remove_all (home);
    }

    if (localServer)
        GTEST_SKIP() << "a server answers on :0, where a program without DISPLAY shows its window";
}
