#include "framework/ui/sketch/KVXMeterDelivery.h"

#include <utility>

namespace juce
{
KVXMeterDelivery::~KVXMeterDelivery()
{
    // A plain pointer bound into a view would dangle, and a hub left active keeps the DSP copying
    // meter data that nobody reads.
    if (hub != nullptr)
        hub->detach();
}

void KVXMeterDelivery::attach (std::shared_ptr<MeterMessaging> newHub, const Registration& registerViews)
{
    attached = false;
    watched.store (nullptr);

    if (hub != nullptr)
        hub->detach();

    if (newHub != nullptr && newHub != hub)
        newHub->detach();

    hub = std::move (newHub);

    if (hub == nullptr)
        return;

    try
    {
        if (registerViews)
            registerViews (*hub);
    }
    catch (...)
    {
        // The callbacks registered before the failure point into a display that is about to be
        // destroyed, and their owners would keep its views alive.
        hub->detach();
        throw;
    }

    hub->completeAttach();
    attached = true;
    watched.store (hub);
}

void KVXMeterDelivery::detach()
{
    attached = false;
    watched.store (nullptr);

    if (hub != nullptr)
        hub->detach();
}

bool KVXMeterDelivery::hasWaitingItems() const
{
    const auto current = watched.load();
    return current != nullptr && current->hasWaitingItems();
}

bool KVXMeterDelivery::deliver() noexcept
{
    if (hub == nullptr)
        return true;

    try
    {
        hub->dispatchToCallbacks();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace juce
