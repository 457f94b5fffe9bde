#pragma once

#include "dsp/metering/MeterMessaging.h"
#include "framework/ui/handover/QNTSharedSlot.h"

#include <functional>
#include <memory>

namespace juce
{
/** The drawing thread's hold on the meter hub of the running DSP.

    It attaches the meter views of one display to a hub (every callback of an earlier display and
    every item queued for it gone first), detaches them when the GL context closes or the display
    goes, and delivers the waiting items once per frame without ever ending the frame.

    Every member runs on the drawing thread (the destructor on whichever thread destroys the
    owner once the drawing thread has stopped). The hub is shared with the DSP, whose audio thread
    pushes into it; it never waits for this side.
*/
class KVXMeterDelivery
{
public:
    /** Registers a display's callbacks in the hub it is given (MeterMessaging::registerMeterCallback). */
    using Registration = std::function<void (MeterMessaging&)>;

    KVXMeterDelivery() = default;

    /** Detaches the hub it holds, so that no callback into a destroyed display stays behind. */
    ~KVXMeterDelivery();

    KVXMeterDelivery (const KVXMeterDelivery&) = delete;
    KVXMeterDelivery& operator= (const KVXMeterDelivery&) = delete;

    /** Detaches the hub held so far and the new one (which may still carry another display's
        callbacks), keeps the new hub, lets registerViews add the new display's callbacks and then
        lets the producer push again. Without a hub only the old one is detached.

        Items queued before this call never reach the new callbacks: registration gives every key
        a fresh ring. Throws what registerViews throws, after detaching the hub again, so that no
        callback of a display that failed to build stays registered and the DSP stops metering.
    */
    void attach (std::shared_ptr<MeterMessaging> hub, const Registration& registerViews);

    /** Detaches the hub (no callbacks, no pushes, no deliveries) but keeps it, so that the owner
        can tell the hub it must attach to again. For a closing GL context.
    */
    void detach();

    /** Hands every waiting item to the callbacks of its key. Returns false when a callback threw
        (a view that received an item of another type, an empty callback); the exception is
        swallowed so that the frame goes on. Once per frame.
    */
    bool deliver() noexcept;

    /** The hub last attached, also after detach; null when none. */
    const std::shared_ptr<MeterMessaging>& getHub() const noexcept { return hub; }

    /** Whether a display's callbacks are registered in the held hub and it is open to pushes. */
    bool isAttached() const noexcept { return attached; }

    /** Items wait in the attached hub, so that a frame would deliver something. Any thread: the
        editor's timer asks it before it asks for a frame.
    */
    bool hasWaitingItems() const;

private:
    std::shared_ptr<MeterMessaging> hub;
    bool attached = false;
    // The attached hub for other threads; empty while detached.
    QNTSharedSlot<MeterMessaging> watched;
};

} // namespace juce
