#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce::KVXHelpers
{
/** A one-shot delayed call on the message thread: idle until its owner starts the timer, then calls
    its function once when the interval has passed. An owner that starts it only while it is not
    running (`isTimerRunning`) collapses a burst of requests into one call.

    Message thread only.
*/
class AsyncFunction : public Timer
{
public:
    /** Idle, with the function each start calls once; an empty function is never called. */
    explicit AsyncFunction (std::function<void()> functionToCall);

    /** Stops the timer before the function goes, so a pending call never runs during or after
        destruction. */
    ~AsyncFunction() override;

    /** Stops the timer first (one call per start), then calls the function. */
    void timerCallback() override;

private:
    std::function<void()> function;

    JUCE_DECLARE_NON_COPYABLE (AsyncFunction)
};
} // namespace juce::KVXHelpers
