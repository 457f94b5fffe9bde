/*
 * Loads the user preferences through one product-scope and one shared-scope use of the store,
 * validating each stored value and writing back a default or a corrected form where the stored one
 * is missing or invalid. Each Pref type supplies its key, default, validation and labels; the
 * template here does the loading, repair, fallback and writing. After loading, every preference is
 * entered in the id map under its id. A later set writes through a fresh domain of its own, which
 * synchronises at once.
 */
#include "framework/editor/prefs/KVXUserPrefs.h"

#include "framework/editor/prefs/KVXPrefsDomain.h"
#include "framework/editor/prefs/KVXPrefsEntry.h"
#include "product/parameters/QNT0007Constants.h"

#include <cmath>
#include <cstdio>

namespace juce
{
namespace
{
std::string suffixOf (KVXUserPrefs::PrefScope scope)
{
    // The product scope takes the product number as suffix; the shared scope takes an empty
    // suffix, which gives the shared application id.
    return scope == KVXUserPrefs::PrefScope::product ? QNT0007Constants::productNumber() : std::string();
}

// Unsigned, so that a stored -1 is just another value out of range.
template <typename V> V upTo (int stored, unsigned highest, V fallback)
{
    // Example: with highest 1, a stored -1 turns into 4294967295 and falls back to the default;
    // with highest 2, a stored 2 is kept.
    return static_cast<unsigned> (stored) <= highest ? static_cast<V> (stored) : fallback;
}

// The null pointer of type S* only chooses the int or the text overload.
int read (KVXPrefsEntry& entry, int*) { return entry.getInt(); }
std::string read (KVXPrefsEntry& entry, std::string*) { return entry.getString(); }
void write (KVXPrefsEntry& entry, int value) { entry.setInt (value); }
void write (KVXPrefsEntry& entry, const std::string& value) { entry.setString (value); }

const char* enabledLabel (int value) { return value == 0 ? "Disabled" : "Enabled"; }
} // namespace

template <typename V, typename S>
void KVXUserPrefs::Pref<V, S>::init (PrefScope newScope, Prefs id, IdMap& map, KVXPrefsDomain& product,
                                     KVXPrefsDomain& shared)
{
    // The scope is set before load runs, because the shared-scope fallback in load tests it.
    scope = newScope;
    auto& own = scope == PrefScope::product ? product : shared;
    load (KVXPrefsEntry (own, getKey()), true, id, own, shared);
    map[id] = this;
}

template <typename V, typename S>
void KVXUserPrefs::Pref<V, S>::load (KVXPrefsEntry entry, bool fallBack, Prefs id, KVXPrefsDomain& own,
                                     KVXPrefsDomain& shared)
{
    const S stored = read (entry, static_cast<S*> (nullptr));

    // `found` is false for a missing key and for a value of the wrong type, such as a text under
    // an int key.
    if (entry.found)
    {
        value = fromStored (stored);

        // A repair is written where the preference lives, even when the value came from the
        // shared scope.
        if (toStored (value) != stored)
        {
            KVXPrefsEntry repaired (own, getKey());
            write (repaired, toStored (value));
        }
    }
    else if (fallBack && id == Prefs::alwaysOpenAdvPane && scope == PrefScope::product)
    {
        // Only the advanced-pane preference in the product scope looks up the same key in the
        // shared scope, and only once, since fallBack is then false. A valid shared value is taken
        // without being copied into the product scope; if that key is missing too, the default is
        // written to the product scope.
        load (KVXPrefsEntry (shared, getKey()), false, id, own, shared);
    }
    else
    {
        value = getDefault();
        KVXPrefsEntry repaired (own, getKey());
        write (repaired, toStored (value));
    }
}

template <typename V, typename S> void KVXUserPrefs::Pref<V, S>::set (V newValue)
{
    value = newValue;
    // A local domain, so the write lands when this method returns.
    KVXPrefsDomain own (suffixOf (scope));
    KVXPrefsEntry entry (own, getKey());
    write (entry, toStored (value));
}

// The template's member definitions live only in this file, so each Pref type in use is
// instantiated here; Pref<int, int> serves the window size.
template class KVXUserPrefs::Pref<KVXUserPrefs::AlwaysOpenAdvPane, int>;
template class KVXUserPrefs::Pref<KVXUserPrefs::DarkMode, int>;
template class KVXUserPrefs::Pref<KVXLanguage::Language, std::string>;
template class KVXUserPrefs::Pref<KVXUserPrefs::Metering, int>;
template class KVXUserPrefs::Pref<KVXUserPrefs::DoubleClickKeyEntry, int>;
template class KVXUserPrefs::Pref<KVXUserPrefs::GPUAcceleration, int>;
template class KVXUserPrefs::Pref<KVXUserPrefs::Scrolling, int>;
template class KVXUserPrefs::Pref<KVXUserPrefs::Tooltips, int>;
template class KVXUserPrefs::Pref<KVXUserPrefs::Granularity, int>;
template class KVXUserPrefs::Pref<int, int>;
template class KVXUserPrefs::Pref<KVXUserPrefs::HoverMarkers, int>;

std::string KVXUserPrefs::AlwaysOpenAdvPanePref::getLabel (int v) const
{
    return v == 0 ? "Closed in New Instances" : "Open in New Instances";
}

KVXUserPrefs::AlwaysOpenAdvPane KVXUserPrefs::AlwaysOpenAdvPanePref::fromStored (const int& stored) const
{
    return upTo (stored, 1, getDefault());
}

// Any value other than 0 or 2 is labelled "On".
std::string KVXUserPrefs::DarkModePref::getLabel (int v) const { return v == 0 ? "Off" : v == 2 ? "Auto" : "On"; }

KVXUserPrefs::DarkMode KVXUserPrefs::DarkModePref::fromStored (const int& stored) const
{
    return upTo (stored, 2, getDefault());
}

std::string KVXUserPrefs::LanguagePref::getLabel (int v) const
{
    return KVXLanguage::name (static_cast<KVXLanguage::Language> (v));
}

KVXLanguage::Language KVXUserPrefs::LanguagePref::fromStored (const std::string& stored) const
{
    // An exact match of the stored text against each known language's name; any other text gives
    // the default, None.
    for (const auto known : QNT0007Constants::allLanguages)
    {
        const auto language = static_cast<KVXLanguage::Language> (known);

        if (KVXLanguage::name (language) == stored)
            return language;
    }

    return getDefault();
}

std::string KVXUserPrefs::MeteringPref::getLabel (int v) const { return enabledLabel (v); }

KVXUserPrefs::Metering KVXUserPrefs::MeteringPref::fromStored (const int& stored) const
{
    return upTo (stored, 1, getDefault());
}

std::string KVXUserPrefs::DoubleClickKeyEntryPref::getLabel (int v) const
{
    // Only 1 reads as double-click; any other value is labelled "Single-Click".
    return v == 1 ? "Double-Click" : "Single-Click";
}

KVXUserPrefs::DoubleClickKeyEntry KVXUserPrefs::DoubleClickKeyEntryPref::fromStored (const int& stored) const
{
    return upTo (stored, 1, getDefault());
}

std::string KVXUserPrefs::GPUAccelerationPref::getLabel (int v) const { return v == 1 ? "Enabled" : "Reduced"; }

KVXUserPrefs::GPUAcceleration KVXUserPrefs::GPUAccelerationPref::fromStored (const int& stored) const
{
    return upTo (stored, 1, getDefault());
}

std::string KVXUserPrefs::ScrollingPref::getLabel (int v) const { return enabledLabel (v); }

KVXUserPrefs::Scrolling KVXUserPrefs::ScrollingPref::fromStored (const int& stored) const
{
    return upTo (stored, 1, getDefault());
}

std::string KVXUserPrefs::TooltipsPref::getLabel (int v) const { return enabledLabel (v); }

KVXUserPrefs::Tooltips KVXUserPrefs::TooltipsPref::fromStored (const int& stored) const
{
    return upTo (stored, 1, getDefault());
}

std::string KVXUserPrefs::GranularityPref::getLabel (int v) const { return v == 1 ? "Coarse" : "Standard"; }

KVXUserPrefs::Granularity KVXUserPrefs::GranularityPref::fromStored (const int& stored) const
{
    return upTo (stored, 1, getDefault());
}

std::string KVXUserPrefs::UIScalePref::getLabel (int percent) const
{
    // Only the five listed percentages have their own word; every other value is labelled
    // "Custom".
    const char* word = percent == 80    ? "Small"
                       : percent == 100 ? "Standard"
                       : percent == 120 ? "Large"
                       : percent == 140 ? "Extra Large"
                       : percent == 200 ? "XXL"
                                        : "Custom";

    // Single precision on purpose: the factor shown is the one the window is scaled by.
    const auto factor = std::round (static_cast<float> (percent) / 100.0f / 0.1f) * 0.1f;

    char text[64];
    // Worked numbers: 120 gives "Large (1.2x)", 80 gives "Small (0.8x)" and 150 gives "Custom
    // (1.5x)".
    std::snprintf (text, sizeof (text), "%.1f", static_cast<double> (factor));
    return std::string (word) + " (" + text + "x)";
}

std::string KVXUserPrefs::HoverMarkersPref::getLabel (int v) const { return enabledLabel (v); }

KVXUserPrefs::HoverMarkers KVXUserPrefs::HoverMarkersPref::fromStored (const int& stored) const
{
    return upTo (stored, 1, getDefault());
}

KVXUserPrefs::KVXUserPrefs()
{
    // One use of each scope for the whole load: the repairs of a store land in one write of each
    // file, where a write per preference (each synchronised to the disk) made the first window of
    // a fresh installation wait about a tenth of a second.
    KVXPrefsDomain product (suffixOf (PrefScope::product));
    // Both domains end when the constructor returns, the shared one first, and each lands its
    // repairs in one synchronisation.
    KVXPrefsDomain shared (suffixOf (PrefScope::shared));

    // Only the advanced pane and the window size live in the product scope. The map is ordered by
    // id, so the order of these calls does not change it.
    alwaysOpenAdvPane.init (PrefScope::product, Prefs::alwaysOpenAdvPane, idMap, product, shared);
    darkMode.init (PrefScope::shared, Prefs::darkMode, idMap, product, shared);
    doubleClickKeyEntry.init (PrefScope::shared, Prefs::doubleClickKeyEntry, idMap, product, shared);
    gpuAcceleration.init (PrefScope::shared, Prefs::gpuAcceleration, idMap, product, shared);
    language.init (PrefScope::shared, Prefs::language, idMap, product, shared);
    metering.init (PrefScope::shared, Prefs::metering, idMap, product, shared);
    scrolling.init (PrefScope::shared, Prefs::scrolling, idMap, product, shared);
    tooltips.init (PrefScope::shared, Prefs::tooltips, idMap, product, shared);
    uiScale.init (PrefScope::product, Prefs::uiScale, idMap, product, shared);
    hoverMarkers.init (PrefScope::shared, Prefs::hoverMarkers, idMap, product, shared);
    granularity.init (PrefScope::shared, Prefs::granularity, idMap, product, shared);
}
} // namespace juce
