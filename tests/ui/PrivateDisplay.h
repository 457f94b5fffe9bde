#pragma once

// A virtual X server of the test program's own, for tests that move the pointer, click and type
// through the X server: on the display the test command shares between programs, another
// program's window or menu (shown where the pointer is) may lie over the window under test and
// take its input.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace corvane_ui_test
{
/** Starts Xvfb on the first free display number (the server reports it through a pipe) and
    points DISPLAY at it while it lives; ends the server, by the process id it
    started, when destroyed. Make it before anything opens the display. `extraArguments` go to
    the server after the usual ones ({"-extension", "GLX"}: a display without GLX). */
class PrivateDisplay
{
public:
    explicit PrivateDisplay (std::vector<std::string> extraArguments = {})
    {
        int fds[2] = {-1, -1};

        if (pipe (fds) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        const auto fdText = std::to_string (fds[1]);
        std::string program = "Xvfb", displayFd = "-displayfd", screenFlag = "-screen", screenNumber = "0",
                    screenSize = "1920x1080x24", noTcp = "-nolisten", tcp = "tcp";
        std::string fdArgument = fdText;
        std::vector<char*> argv = {program.data(),      displayFd.data(),  fdArgument.data(), screenFlag.data(),
                                   screenNumber.data(), screenSize.data(), noTcp.data(),      tcp.data()};
        for (auto& argument : extraArguments)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        // The server and the keymap compiler it starts are not ours: a sanitizer runtime preloaded
        // into the test (tools/sanitize.sh) must not follow them and report their leaks.
        std::vector<char*> environment;
        for (auto** variable = environ; *variable != nullptr; ++variable)
            if (std::string_view (*variable).substr (0, 11) != "LD_PRELOAD=")
                environment.push_back (*variable);
        environment.push_back (nullptr);

        if (posix_spawnp (&server, "Xvfb", &actions, nullptr, argv.data(), environment.data()) != 0)
            server = -1;

        posix_spawn_file_actions_destroy (&actions);
        close (fds[1]);

        // The server writes its display number once it listens; a loaded machine may take long.
        std::string number;
        pollfd reading{fds[0], POLLIN, 0};

        while (server > 0 && poll (&reading, 1, 30000) > 0)
        {
            char c = 0;

            if (read (fds[0], &c, 1) != 1 || c == '\n')
                break;

            number += c;
        }

        close (fds[0]);

        if (!number.empty())
        {
            if (const char* shared = std::getenv ("DISPLAY"))
                previous = shared;

            display = ":" + number;
            setenv ("DISPLAY", display.c_str(), 1);
        }
    }

    ~PrivateDisplay()
    {
        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
        }

        // Later suites of the same program go back to the shared display.
        if (!display.empty())
        {
            if (previous.empty())
                unsetenv ("DISPLAY");
            else
                setenv ("DISPLAY", previous.c_str(), 1);
        }
    }

    /** The display name (":N"), empty when the server did not start. */
    const std::string& name() const noexcept { return display; }

    PrivateDisplay (const PrivateDisplay&) = delete;
    PrivateDisplay& operator= (const PrivateDisplay&) = delete;

private:
    pid_t server = -1;
    std::string display;
    std::string previous;
};
} // namespace corvane_ui_test
