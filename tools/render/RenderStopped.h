#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

/** Thrown when a render stops because a stop was requested (Ctrl-C, SIGTERM, SIGHUP, or SIGPIPE
    from an output whose reader went away); by then every temporary file and folder of the render
    is gone. what() is the message for the user. */
class RenderStopped : public std::runtime_error
{
public:
    explicit RenderStopped (int signalNumber, const std::string& message = "stopped; no output written")
        : std::runtime_error (message), signal (signalNumber)
    {
    }

    /** The signal that asked for the stop. */
    const int signal;
};

/** Throws RenderStopped when stopSignal holds a signal number. A signal handler may set it. */
inline void throwIfStopRequested (const std::atomic<int>& stopSignal)
{
    if (const auto signal = stopSignal.load (std::memory_order_relaxed); signal != 0)
        throw RenderStopped (signal);
}

/** A stop flag that is never set, for reading and writing where nothing can ask for a stop. */
inline const std::atomic<int> noStopRequest{0};
