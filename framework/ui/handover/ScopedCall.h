#pragma once

#include <functional>
#include <utility>

namespace juce
{
/** Calls a function when it goes out of scope, also while an exception unwinds.

    Setters that hand a record over build one around `QNTDataMover::publish`, change the writer's
    copy and return: the publish runs however the setter is left. The thread is the creator's.
*/
class ScopedCall
{
public:
    /** Calls `functionToCall` (when it is set) at destruction. */
    explicit ScopedCall (std::function<void()> functionToCall) : function (std::move (functionToCall)) {}

    ScopedCall (const ScopedCall&) = delete;
    ScopedCall& operator= (const ScopedCall&) = delete;

    /** Calls the function, then destroys it. */
    ~ScopedCall()
    {
        if (function)
            function();

        function = nullptr;
    }

private:
    std::function<void()> function;
};
} // namespace juce
