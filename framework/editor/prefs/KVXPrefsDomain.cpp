/*
 * Builds one use of the preference store and, when the domain ends, lands its pending writes in a
 * single synchronisation, then marks the shared Use ended so later entry writes go straight to the
 * store.
 */
#include "framework/editor/prefs/KVXPrefsDomain.h"

#include "platform/files/QNTPreferenceFiles.h"

namespace juce
{
KVXPrefsDomain::KVXPrefsDomain (const std::string& suffix) : use (std::make_shared<Use>())
{
    use->applicationId = suffix.empty() ? "com.quintrel" : "com.quintrel." + suffix;
}

KVXPrefsDomain::~KVXPrefsDomain()
{
    try
    {
        QNTPreferenceFiles::synchronize (use->applicationId, use->changes);
        use->changes = nlohmann::json::object();
        use->stored.reset();
    }
    catch (const std::exception&)
    {
    }

    // Set outside the try, so even after a failed synchronisation, writes through surviving
    // entries go straight to the store.
    use->ended = true;
}

const std::string& KVXPrefsDomain::getApplicationId() const noexcept { return use->applicationId; }
} // namespace juce
