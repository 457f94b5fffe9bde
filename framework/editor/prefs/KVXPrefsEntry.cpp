#include "framework/editor/prefs/KVXPrefsEntry.h"

#include "platform/files/QNTPreferenceFiles.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace juce
{
namespace
{
using Json = nlohmann::json;

std::optional<int> exactInt (const Json& value)
{
    constexpr auto lowest = std::numeric_limits<int32_t>::lowest();
    constexpr auto highest = std::numeric_limits<int32_t>::max();

    if (value.is_number_integer() && !value.is_number_unsigned())
    {
        const auto number = value.get<int64_t>();

        if (number >= lowest && number <= highest)
            return static_cast<int> (number);
    }
    else if (value.is_number_unsigned())
    {
        const auto number = value.get<uint64_t>();

        if (number <= static_cast<uint64_t> (highest))
            return static_cast<int> (number);
    }
    else if (value.is_number_float())
    {
        // A whole number written with a fraction part ("2.0") converts exactly, as the system
        // store's number conversion does; anything with a fraction does not.
        const auto number = value.get<double>();

        if (std::isfinite (number) && number == std::trunc (number) && number >= lowest && number <= highest)
            return static_cast<int> (number);
    }

    return std::nullopt;
}

// The value this use wrote, else the stored one; null when there is neither. The store is read
// once per use; after the domain ended, at every read (the writes land at once then).
Json lookUp (KVXPrefsDomain::Use& use, const std::string& applicationId, const std::string& key)
{
    if (const auto written = use.changes.find (key); written != use.changes.end())
        return *written;

    if (!use.stored || use.ended)
        use.stored = QNTPreferenceFiles::read (applicationId);

    if (const auto value = use.stored->find (key); value != use.stored->end())
        return *value;

    return nullptr;
}

// A write after the domain ended would otherwise wait for a synchronisation that never comes.
void store (KVXPrefsDomain::Use& use, const std::string& applicationId, const std::string& key, Json value)
{
    if (use.ended)
        QNTPreferenceFiles::synchronize (applicationId, Json{{key, std::move (value)}});
    else
        use.changes[key] = std::move (value);
}
} // namespace

KVXPrefsEntry::KVXPrefsEntry (const KVXPrefsDomain& domain, std::string entryKey)
    : key (std::move (entryKey)), applicationId (domain.getApplicationId()), use (domain.use)
{
}

KVXPrefsEntry& KVXPrefsEntry::setInt (int value)
{
    store (*use, applicationId, key, value);
    found = true;
    return *this;
}

int KVXPrefsEntry::getInt()
{
    const auto converted = exactInt (lookUp (*use, applicationId, key));
    found = converted.has_value();
    return converted.value_or (0);
}

KVXPrefsEntry& KVXPrefsEntry::setString (const std::string& text)
{
    store (*use, applicationId, key, text);
    found = true;
    return *this;
}

std::string KVXPrefsEntry::getString()
{
    const auto value = lookUp (*use, applicationId, key);
    found = value.is_string();
    return found ? value.get<std::string>() : std::string();
}
} // namespace juce
