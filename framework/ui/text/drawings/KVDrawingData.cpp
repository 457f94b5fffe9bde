/*
 * Gives every caller the same holder while any caller keeps it, and builds a new one around the
 * shared document after the last caller has gone. The spin lock makes the check and the creation
 * one step.
 */
#include "framework/ui/text/drawings/KVDrawingData.h"

#include <juce_core/juce_core.h>

namespace juce
{
std::shared_ptr<KVDrawingData> KVDrawingData::sharedInstance()
{
    static SpinLock lock;
    static std::weak_ptr<KVDrawingData> instance;

    const SpinLock::ScopedLockType scope (lock);

    if (auto alive = instance.lock())
        return alive;

    auto made = std::make_shared<KVDrawingData> (KVDrawingData{KVDrawingJSON::sharedInstance()});
    instance = made;
    return made;
}
} // namespace juce
