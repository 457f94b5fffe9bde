#pragma once

#include "dsp/handover/KVXSignals.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace juce
{
/** e to the power x by its power series, the way the animation slots compute their settle
    threshold (so every build gets the same bits, whatever the maths library does).
    Any thread.
*/
inline float expSeries (float x) noexcept
{
    constexpr float e = 2.7182817f;
    constexpr float epsilon = 1.1920929e-7f; // 2^-23

    if (x < 0.0f)
        return expSeries (x + 1.0f) / e;

    if (std::abs ((1.0f + x) - 1.0f) <= epsilon)
        return 1.0f;

    float sum = 1.0f + x;
    float term = x;

    for (int n = 2;; ++n)
    {
        term = term * x / static_cast<float> (n);

        if (std::abs ((sum + term) - sum) <= epsilon)
            return sum;

        sum += term;
    }
}

/** One animation slot of a painter: a progress value from 0 to 1 over a duration, and a decay
    factor with which a painter eases its own quantities towards their targets while the slot runs.

    Started and given its duration on the message thread; eased on either thread; advanced once per
    painted frame on the drawing thread. Running, progress, duration, increment, threshold and the
    requests and the repeat counter are atomics; the settled-start, animate-from-zero and repeat settings and the decay
    factor are written by the owner only before or between frames.
*/
class KVXAnimation
{
public:
    /** Idle at progress 1, 150 ms at 60 frames per second. */
    KVXAnimation() { recompute(); }

    KVXAnimation (const KVXAnimation&) = delete;
    KVXAnimation& operator= (const KVXAnimation&) = delete;

    /** Starts, or restarts, the slot. Message thread. The progress starts at 0, or at 1 when the
        start is settled (before the first painted frame) or animating from zero is off.
    */
    void start() noexcept
    {
        running.store (true);
        restartRequested.store (true);
        repeatCounter.store (0);
        value.store (settledStart || !animateFromZero ? 1.0f : 0.0f);
    }

    /** Sets the duration in milliseconds; the increment and the decay factor follow it. Message
        thread, before or between frames.
    */
    void setDuration (float milliseconds) noexcept
    {
        if (duration.exchange (milliseconds) != milliseconds)
            recompute();
    }

    /** `old` moved one frame towards `target` while the slot runs and has not reached 1; otherwise
        `target` itself. Either thread.
    */
    float ease (float old, float target) const noexcept
    {
        if (running.load() && value.load() != 1.0f)
            return target + decayFactor * (old - target);

        return target;
    }

    /** Moves a running slot one frame on, after the painter has drawn. Drawing thread. */
    void advance() noexcept
    {
        if (!running.load())
            return;

        if (value.load() != 1.0f)
            value.store (stopRequested.load() ? 1.0f : std::min (value.load() + increment.load(), 1.0f));

        if (value.load() != 1.0f)
            return;

        if (repeatCounter.load() >= repeatCount || stopRequested.load())
        {
            // A start consumed here keeps the slot running for one more frame, so the painter
            // draws its final state and the owner sees the finished flag before the slot stops.
            running.store (restartRequested.exchange (false));
            finished.store (true);
            stopRequested.store (false);
            // The count stays reached until the next start: cleared here, that final frame would
            // run every repeat again (a blink meant to flash twice flashed four times).
            repeatCounter.store (std::max (repeatCounter.load(), repeatCount));
        }
        else
        {
            repeatCounter.fetch_add (repeatStep);
            value.store (0.0f);
        }
    }

    /** Progress 0..1. Either thread. */
    float getValue() const noexcept { return value.load(); }

    /** True while the slot runs. Either thread. */
    bool isRunning() const noexcept { return running.load(); }

    /** Asks the slot to jump to its end at the next advance. Any thread. */
    void requestStop() noexcept { stopRequested.store (true); }

    /** Takes the finished flag (true once after the slot ran out). The owner's frame update calls it
        and then emits `finishedSignal`. Either thread.
    */
    bool takeFinished() noexcept { return finished.exchange (false); }

    /** The factor a quantity is eased with per frame; within e^-5 of its target after one duration. */
    float getDecayFactor() const noexcept { return decayFactor; }

    /** Progress added per painted frame. */
    float getIncrement() const noexcept { return increment.load(); }

    /** Emitted by the owner's frame update once the slot has finished. Message thread. */
    KVXSignals::Signal<void()> finishedSignal;

    /** Starts before the first painted frame end at once; the owner clears this when it repaints. */
    bool settledStart = true;

    /** When clear, a start takes effect in the next frame without easing. */
    bool animateFromZero = true;

    /** Frames per second the increment is computed for; set before `setDuration`. */
    float framesPerSecond = 60.0f;

    /** How often the slot runs again after reaching 1, counted in `repeatStep`s. */
    int repeatCount = 0;
    int repeatStep = 1;

private:
    void recompute() noexcept
    {
        const auto step = 1.0f / (framesPerSecond * duration.load() / 1000.0f);
        increment.store (step);
        decayFactor = std::pow (threshold.load(), step);
    }

    std::atomic<bool> running{false};
    std::atomic<float> value{1.0f};
    std::atomic<float> duration{150.0f};
    std::atomic<float> increment{0.0f};
    std::atomic<float> threshold{expSeries (-5.0f)};
    float decayFactor = 1.0f;
    std::atomic<bool> stopRequested{false};
    std::atomic<int> repeatCounter{0};
    std::atomic<bool> restartRequested{false};
    std::atomic<bool> finished{false};
};
} // namespace juce
