/*
 * Keeps one look-and-feel per process. The first `sharedInstance` caller creates it and it
 * installs itself as JUCE's default; when the last holder lets go, the destructor clears that
 * default.
 */
#include "framework/ui/colour/KVXLookAndFeelWrapper.h"

namespace juce
{
KVXLookAndFeelWrapper::KVXLookAndFeelWrapper() { LookAndFeel::setDefaultLookAndFeel (this); }

KVXLookAndFeelWrapper::~KVXLookAndFeelWrapper() { Desktop::getInstance().setDefaultLookAndFeel (nullptr); }

std::shared_ptr<KVXLookAndFeelWrapper> KVXLookAndFeelWrapper::sharedInstance()
{
    static SpinLock lock;
    static std::weak_ptr<KVXLookAndFeelWrapper> instance;

    const SpinLock::ScopedLockType scope (lock);

    if (auto alive = instance.lock())
        return alive;

    auto made = std::make_shared<KVXLookAndFeelWrapper>();
    instance = made;
    return made;
}
} // namespace juce
