#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace juce
{
/** One use of the preference store under one application id: "com.quintrel" (shared by all of
    the maker's products) or "com.quintrel.<suffix>" (one product, suffix "0007").

    Build it as a local object around one group of reads and writes (KVXPrefsEntry). The store
    is read once per use, at its first read: a window's opening reads every preference, and
    reading the file for each key multiplied the time a large file takes. The writes of the group
    are kept until the domain ends; then they land together in the store
    (QNTPreferenceFiles::synchronize), changing only the keys this use wrote. A use that wrote
    nothing writes nothing. Store failures are not reported. Message thread.
*/
class KVXPrefsDomain
{
public:
    /** The shared application id for an empty suffix, else the id followed by "." and the suffix. */
    explicit KVXPrefsDomain (const std::string& suffix);

    /** Synchronises: the writes of this use land in the store. */
    ~KVXPrefsDomain();

    KVXPrefsDomain (const KVXPrefsDomain&) = delete;
    KVXPrefsDomain& operator= (const KVXPrefsDomain&) = delete;

    /** The application id ("com.quintrel" or "com.quintrel.0007"). */
    const std::string& getApplicationId() const noexcept;

    /** The writes of one use, shared with the entries made from the domain. */
    struct Use
    {
        std::string applicationId;
        nlohmann::json changes = nlohmann::json::object(); /**< Key to value, not yet stored. */
        std::optional<nlohmann::json> stored;              /**< The store as this use read it. */
        bool ended = false;                                /**< The domain has synchronised. */
    };

private:
    friend class KVXPrefsEntry;
    std::shared_ptr<Use> use;
};
} // namespace juce
