// corvane-render: renders a WAV file (or a built-in demo signal) through the plug-in processor, as
// a host runs it, and prints a one-line JSON summary. printRenderUsage lists the options.

#include "RenderOptions.h"
#include "Renderer.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<int> stopSignal{0};

// Only records the request: the render loop sees it between blocks, or a wait on a pipe sees it
// at once, and unwinds; the ordinary destructors remove the temporary folder and the partial
// output.
extern "C" void requestStop (int signal) { stopSignal.store (signal, std::memory_order_relaxed); }

// Closing the terminal (SIGHUP) and a pipe reader that goes away (SIGPIPE) stop the render as
// Ctrl-C does. Without SA_RESTART, so that a read or write waiting on a pipe returns at once.
void catchStopSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = requestStop;
    sigemptyset (&action.sa_mask);
    action.sa_flags = 0;

    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaction (signal, &action, nullptr);
}

// The output is where standard output goes (/dev/stdout, or the same file): the summary must not
// go into the audio.
bool outputIsStandardOutput (const std::string& path)
{
    struct stat output
    {
    };
    struct stat standardOutput
    {
    };

    return ::stat (path.c_str(), &output) == 0 && ::fstat (STDOUT_FILENO, &standardOutput) == 0 &&
           output.st_dev == standardOutput.st_dev && output.st_ino == standardOutput.st_ino;
}

// Ends the way the signal would have ended the program, so that a shell or a parent sees it.
[[noreturn]] void endBySignal (int signal)
{
    std::signal (signal, SIG_DFL);
    std::raise (signal);
    std::_Exit (128 + signal);
}
} // namespace

int main (int argc, char** argv)
{
    catchStopSignals();

    try
    {
        const auto options = parseRenderOptions (argc, argv);

        if (options.help)
        {
            printRenderUsage (std::cout);
            return EXIT_SUCCESS;
        }

        auto& summaryStream = outputIsStandardOutput (options.outputPath) ? std::cerr : std::cout;
        summaryStream << renderThroughPlugin (options, stopSignal) << std::endl;
        return EXIT_SUCCESS;
    }
    catch (const RenderStopped& stopped)
    {
        std::cerr << "corvane-render: " << stopped.what() << std::endl;
        endBySignal (stopped.signal);
    }
    catch (const std::invalid_argument& error)
    {
        std::cerr << "corvane-render: " << error.what() << "\n(corvane-render --help lists the options)" << std::endl;
        return 2;
    }
    catch (const std::exception& error)
    {
        std::cerr << "corvane-render: " << error.what() << std::endl;
        return 1;
    }
}
