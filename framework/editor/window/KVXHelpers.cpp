/*
 * Stops the timer before each call, so one start gives at most one call, and destruction stops any
 * call still pending.
 */
#include "framework/editor/window/KVXHelpers.h"

#include <utility>

namespace juce::KVXHelpers
{
AsyncFunction::AsyncFunction (std::function<void()> functionToCall) : function (std::move (functionToCall)) {}

AsyncFunction::~AsyncFunction() { stopTimer(); }

void AsyncFunction::timerCallback()
{
    stopTimer();

    if (function)
        function();
}
} // namespace juce::KVXHelpers
