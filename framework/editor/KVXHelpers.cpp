/*
 * Holds a function and runs it once on a timer tick: the callback stops the timer before calling
 * it, so it never repeats on its own.
 */
#include "framework/editor/KVXHelpers.h"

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
