#pragma once

#include "framework/processor/KVXFunctionQueue.h"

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

    WorkThread is the single-job background thread: default-constructible (starting its thread),
    with `post (std::function<void()>)`, which waits while an earlier job is pending or running,
    and `waitUntilIdle ()`, which waits until no job is pending or running.
*/
template <typename WorkThread>
class KVXLockFreeAsyncUpdateQueue : public AsyncUpdater
{
public:
    /** The ring type carrying the posted functions. */
    using Ring = KVXFunctionQueue<KVXLockFreeAsyncUpdateQueue>;

    /** Builds the ring (not gated) and starts the work thread. Message thread. */
    KVXLockFreeAsyncUpdateQueue () : ring (false), workThread (std::make_unique<WorkThread> ()) {}

    /** Cancels the pending update, lets a running trigger job finish, stops the work thread and
        drops the functions that have not run. Message thread. */
    ~KVXLockFreeAsyncUpdateQueue () override
    {
        cancelPendingUpdate ();
        workThread->waitUntilIdle ();
        workThread.reset ();
    }

    /** Queues a function for the message thread; it is dropped silently when the ring is full.
        Audio thread: takes the work thread's lock only when an update must be requested. */
    void post (const typename Ring::Function& function)
    {
        if (ring.accepts ())
            ring.push (function);

        // An update already requested and not yet started will also run this function.
        if (pending.exchange (true))
            return;

        workThread->waitUntilIdle ();
        workThread->post ([this] { triggerAsyncUpdate (); });
    }

    /** Runs the waiting functions. Message thread. */
    void handleAsyncUpdate () override
    {
        // Cleared before the drain, so a post arriving during it requests a new update.
        pending.exchange (false);
        ring.drain (this);
    }

    /** True while an update has been requested and has not started yet. */
    bool isPending () const noexcept { return pending.load (); }

private:
    Ring ring;
    std::unique_ptr<WorkThread> workThread;
    std::atomic<bool> pending {false};
};
} // namespace juce
