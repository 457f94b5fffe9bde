#pragma once

#include <atomic>

namespace juce
{
/** The one clock the sketch and its meter views read: the one-second full-redraw tick, the
    history's frame and item times and the per-view draw-time throttle.

    By default it is the steady clock. A test replaces it with its own source, so that it can step
    1/60 s per frame without sleeping and so that no draw ever appears slow. Any thread; the source
    is swapped atomically and must itself be callable from every thread that reads the clock.
*/
class KVXSketchClock
{
public:
    /** A clock source: seconds since an arbitrary fixed origin. */
    using Source = double (*)();

    /** Seconds from the current source. */
    static double now() noexcept { return source().load()(); }

    /** Installs a source; null restores the steady clock. */
    static void setSource (Source newSource) noexcept { source().store (newSource != nullptr ? newSource : &steady); }

    /** The steady clock in seconds. */
    static double steady() noexcept;

private:
    static std::atomic<Source>& source() noexcept;
};
} // namespace juce
