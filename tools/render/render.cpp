// corvane-render: renders a WAV file (or a built-in demo signal) through the plug-in processor, as
// a host runs it, and prints a one-line JSON summary. printRenderUsage lists the options.

#include "RenderOptions.h"
#include "Renderer.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>

namespace
{
std::atomic<int> stopSignal{0};

// Only records the request: the render loop sees it between blocks and unwinds, and the ordinary
// destructors remove the temporary folder and the partial output.
extern "C" void requestStop (int signal) { stopSignal.store (signal, std::memory_order_relaxed); }

void catchStopSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = requestStop;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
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

        std::cout << renderThroughPlugin (options, stopSignal) << std::endl;
        return EXIT_SUCCESS;
    }
    catch (const RenderStopped& stopped)
    {
        std::cerr << "corvane-render: stopped; no output written" << std::endl;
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
