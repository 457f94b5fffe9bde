#pragma once

#include "RenderOptions.h"

#include <atomic>
#include <stdexcept>
#include <string>

/** Thrown when a render stops because a stop was requested (Ctrl-C, SIGTERM); by then every
    temporary file and folder of the render is gone. */
class RenderStopped : public std::runtime_error
{
public:
    explicit RenderStopped (int signalNumber) : std::runtime_error ("stopped"), signal (signalNumber) {}

    /** The signal that asked for the stop. */
    const int signal;
};

/** Renders the options' input (or the demo) through the plug-in processor into the output file,
    block by block, and returns the one-line JSON summary.

    stopSignal is polled once per block: when it holds a non-zero signal number the render stops
    and throws RenderStopped. A signal handler may set it (it is lock-free). Warnings, and the
    progress when stderr is a terminal, go to stderr. Any other failure throws
    std::runtime_error with a message naming the file and the cause. Main thread only.
*/
std::string renderThroughPlugin (const RenderOptions& options, const std::atomic<int>& stopSignal);
