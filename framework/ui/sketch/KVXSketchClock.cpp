/*
 * Reads the steady clock in seconds and keeps the replaceable clock source, initially that
 * reading, in a function-local atomic.
 */
#include "framework/ui/sketch/KVXSketchClock.h"

#include <chrono>

namespace juce
{
double KVXSketchClock::steady() noexcept
{
    using namespace std::chrono;
    return duration<double> (steady_clock::now().time_since_epoch()).count();
}

std::atomic<KVXSketchClock::Source>& KVXSketchClock::source() noexcept
{
    static std::atomic<Source> current{&steady};
    return current;
}
} // namespace juce
