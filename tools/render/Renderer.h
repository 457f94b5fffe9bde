#pragma once

#include "RenderOptions.h"
#include "RenderStopped.h"

#include <atomic>
#include <string>

/** Renders the options' input (or the demo) through the plug-in processor into the output file,
    block by block, and returns the one-line JSON summary.

    stopSignal is polled once per block and while reading or writing waits: when it holds a
    non-zero signal number the render stops and throws RenderStopped. A signal handler may set it
    (it is lock-free). Warnings, and the progress when stderr is a terminal, go to stderr. Any
    other failure throws std::runtime_error with a message naming the file and the cause. Main
    thread only.
*/
std::string renderThroughPlugin (const RenderOptions& options, const std::atomic<int>& stopSignal);
