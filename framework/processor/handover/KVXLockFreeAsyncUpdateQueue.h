#pragma once

#include "framework/processor/handover/KVXFunctionQueue.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace juce
{
/** Runs functions from the audio thread on the message thread.

    The audio thread posts functions into a ring and, at most once per message-thread update
    cycle, asks a work thread to call `triggerAsyncUpdate`, since that call may allocate and lock
    and so must not run on the audio thread. `handleAsyncUpdate` then drains the ring on the
    message thread.

    Posting never waits: the request goes to the work thread through its non-waiting `tryPost`.
    `handleAsyncUpdate` waits (on the message thread) for the trigger that got it there to return
    before it lets the audio thread request again, so a request nearly always goes through at
    once. When the work thread still cannot take it (it holds its lock for a moment after a
    spurious wake-up) the request is kept as owed and offered again by the next post and by
    `retryRequest`, which the audio block calls at its start; should no block follow, a slow timer
    on the message thread finds the owed request and triggers the update itself. Nothing posted
    is lost.

    WorkThread is the single-job background thread: default-constructible (starting its thread),
    with `tryPost (std::function<void()>)`, which hands a job over only when that needs no waiting
    and returns whether it did, and `waitUntilIdle ()`, which waits until no job is pending or
    running (message thread only).
*/
template <typename WorkThread> class KVXLockFreeAsyncUpdateQueue : public AsyncUpdater, private Timer
{
public:
    /** The ring type carrying the posted functions. */
    using Ring = KVXFunctionQueue<KVXLockFreeAsyncUpdateQueue>;

    /** How often the message thread looks for a request the audio thread still owes, in ms. */
    static constexpr int backstopInterval = 100;

    /** Builds the ring (not gated), starts the work thread and the backstop timer. Message thread. */
    KVXLockFreeAsyncUpdateQueue() : ring (false), workThread (std::make_unique<WorkThread>())
    {
        startTimer (backstopInterval);
    }

    /** Cancels the pending update, lets a running trigger job finish, stops the work thread and
        drops the functions that have not run. Message thread. */
    ~KVXLockFreeAsyncUpdateQueue() override
    {
        stopTimer();
        cancelPendingUpdate();
        workThread->waitUntilIdle();
        workThread.reset();
    }

    /** Queues a function for the message thread and makes sure an update will run it. Returns
        false when the ring was full and the function was dropped. Audio thread (one poster at a
        time): never waits and never locks. A function that captures no more than a pointer or two
        is copied into the ring without allocating. */
    bool post (const typename Ring::Function& function)
    {
        const bool queued = ring.accepts() && ring.push (function);

        // An update already requested and not yet started will also run this function;
        // otherwise this post owes the request.
        if (!pending.exchange (true))
            requestOwed.store (true);

        retryRequest();
        return queued;
    }

    /** Offers a request that the work thread could not take at once again. Audio thread (the
        poster's side); a load and nothing else when nothing is owed. */
    void retryRequest() noexcept
    {
        if (requestOwed.load (std::memory_order_acquire) && workThread->tryPost ([this] { triggerAsyncUpdate(); }))
            requestOwed.store (false, std::memory_order_release);
    }

    /** Runs the waiting functions. Message thread. */
    void handleAsyncUpdate() override
    {
        // The trigger that brought this update may still be returning on the work thread; once it
        // has, the work thread takes the next request at once.
        workThread->waitUntilIdle();

        // Cleared before the drain, so a post arriving during it requests a new update.
        pending.exchange (false);
        ring.drain (this);
    }

    /** Takes over a request the audio thread still owes (no block came to offer it again) and
        triggers the update from here. Message thread; the backstop timer calls it. */
    void takeOverOwedRequest()
    {
        // The audio thread may hand its own trigger over at the same moment: two triggers then
        // bring one or two updates, and the second finds nothing to run.
        if (requestOwed.exchange (false))
            triggerAsyncUpdate();
    }

    /** True while an update has been requested and has not started yet. */
    bool isPending() const noexcept { return pending.load(); }

    /** True while a request waits for the work thread to take it. */
    bool isRequestOwed() const noexcept { return requestOwed.load(); }

private:
    void timerCallback() override { takeOverOwedRequest(); }

    Ring ring;
    std::unique_ptr<WorkThread> workThread;
    std::atomic<bool> pending{false};
    std::atomic<bool> requestOwed{false};
};
} // namespace juce
