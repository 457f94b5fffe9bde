#pragma once

#include "framework/editor/window/KVXLanguage.h"

#include <cstdint>
#include <map>
#include <string>

namespace juce
{
class KVXPrefsDomain;
class KVXPrefsEntry;

/** The eleven user preferences of the plug-in window, kept in the preference store
    (KVXPrefsDomain, KVXPrefsEntry) under the maker's shared application id or this product's.

    Construction loads every preference, repairs a missing or invalid stored value (the default
    takes its place and is written back) and so leaves every member valid; a setter writes and
    synchronises at once. The store is not read again while the object lives: a change made by
    another instance shows when the next editor builds its preferences. Message thread.
*/
class KVXUserPrefs
{
public:
    /** The preference ids, the keys of the id map. */
    enum class Prefs : int32_t
    {
        alwaysOpenAdvPane = 0,
        darkMode = 1,
        metering = 2,
        doubleClickKeyEntry = 3,
        scrolling = 4,
        tooltips = 5,
        uiScale = 6,
        language = 7,
        hoverMarkers = 8,
        granularity = 9,
        gpuAcceleration = 10
    };

    /** Where a preference is stored: the maker's shared application id or this product's. */
    enum class PrefScope : int32_t
    {
        shared = 0,
        product = 1
    };

    enum class AlwaysOpenAdvPane : uint8_t
    {
        closed = 0,
        open = 1
    };
    enum class DarkMode : int32_t
    {
        off = 0,
        on = 1,
        automatic = 2
    };
    enum class Metering : uint8_t
    {
        disabled = 0,
        enabled = 1
    };
    enum class DoubleClickKeyEntry : int32_t
    {
        singleClick = 0,
        doubleClick = 1
    };
    enum class Scrolling : uint8_t
    {
        disabled = 0,
        enabled = 1
    };
    enum class Tooltips : uint8_t
    {
        disabled = 0,
        enabled = 1
    };
    enum class HoverMarkers : uint8_t
    {
        disabled = 0,
        enabled = 1
    };
    enum class Granularity : int32_t
    {
        standard = 0,
        coarse = 1
    };
    enum class GPUAcceleration : int32_t
    {
        reduced = 0,
        enabled = 1
    };

    /** What the id map holds of every preference: its key, menu title and value labels. */
    class PrefBase
    {
    public:
        virtual ~PrefBase() = default;

        /** The key in the preference store. */
        virtual std::string getKey() const = 0;

        /** The title of the preference's menu. */
        virtual std::string getTitle() const = 0;

        /** The label of the current value. */
        virtual std::string getCurrentLabel() const = 0;

        /** The label of a value, given as an int. */
        virtual std::string getLabel (int v) const = 0;
    };

    using IdMap = std::map<Prefs, PrefBase*>;

    /** One preference with value type V, stored as S (int or std::string). */
    template <typename V, typename S> class Pref : public PrefBase
    {
    public:
        /** Loads the value from the store in the given scope, repairs it, and enters the
            preference in the map under the id (replacing an entry there). `product` and `shared`
            are the uses of the two scopes the repair is written through. */
        void init (PrefScope newScope, Prefs id, IdMap& map, KVXPrefsDomain& product, KVXPrefsDomain& shared);

        /** Takes the value and writes it to the store at once. The value is not checked. */
        void set (V newValue);

        /** The value for a missing or invalid stored one. */
        virtual V getDefault() const = 0;

        /** The stored value, validated. */
        virtual V fromStored (const S& stored) const = 0;

        /** The stored form of a value. */
        virtual S toStored (V v) const = 0;

        std::string getCurrentLabel() const override { return getLabel (static_cast<int> (value)); }

        PrefScope scope = PrefScope::shared;
        V value{};

    private:
        void load (KVXPrefsEntry entry, bool fallBack, Prefs id, KVXPrefsDomain& own, KVXPrefsDomain& shared);
    };

    struct AlwaysOpenAdvPanePref final : Pref<AlwaysOpenAdvPane, int>
    {
        std::string getKey() const override { return "AlwaysOpenAdvPane"; }
        std::string getTitle() const override { return "Advanced Pane"; }
        std::string getLabel (int v) const override;
        AlwaysOpenAdvPane getDefault() const override { return AlwaysOpenAdvPane::closed; }
        AlwaysOpenAdvPane fromStored (const int& stored) const override;
        int toStored (AlwaysOpenAdvPane v) const override { return static_cast<int> (v); }
    };

    struct DarkModePref final : Pref<DarkMode, int>
    {
        std::string getKey() const override { return "DarkMode"; }
        std::string getTitle() const override { return "Dark Mode"; }
        std::string getLabel (int v) const override;
        DarkMode getDefault() const override { return DarkMode::automatic; }
        DarkMode fromStored (const int& stored) const override;
        int toStored (DarkMode v) const override { return static_cast<int> (v); }
    };

    struct LanguagePref final : Pref<KVXLanguage::Language, std::string>
    {
        std::string getKey() const override { return "Language"; }
        std::string getTitle() const override { return "Language"; }
        std::string getLabel (int v) const override;
        KVXLanguage::Language getDefault() const override { return KVXLanguage::None; }
        KVXLanguage::Language fromStored (const std::string& stored) const override;
        std::string toStored (KVXLanguage::Language v) const override { return KVXLanguage::name (v); }
    };

    struct MeteringPref final : Pref<Metering, int>
    {
        std::string getKey() const override { return "Metering"; }
        std::string getTitle() const override { return "Enable Metering"; }
        std::string getLabel (int v) const override;
        Metering getDefault() const override { return Metering::enabled; }
        Metering fromStored (const int& stored) const override;
        int toStored (Metering v) const override { return static_cast<int> (v); }
    };

    struct DoubleClickKeyEntryPref final : Pref<DoubleClickKeyEntry, int>
    {
        std::string getKey() const override { return "DoubleClickKeyEntry"; }
        std::string getTitle() const override { return "Keyboard Focus"; }
        std::string getLabel (int v) const override;
        DoubleClickKeyEntry getDefault() const override { return DoubleClickKeyEntry::singleClick; }
        DoubleClickKeyEntry fromStored (const int& stored) const override;
        int toStored (DoubleClickKeyEntry v) const override { return static_cast<int> (v); }
    };

    struct GPUAccelerationPref final : Pref<GPUAcceleration, int>
    {
        std::string getKey() const override { return "GPUAcceleration"; }
        std::string getTitle() const override { return "GPU Acceleration"; }
        std::string getLabel (int v) const override;
        GPUAcceleration getDefault() const override { return GPUAcceleration::enabled; }
        GPUAcceleration fromStored (const int& stored) const override;
        int toStored (GPUAcceleration v) const override { return static_cast<int> (v); }
    };

    struct ScrollingPref final : Pref<Scrolling, int>
    {
        std::string getKey() const override { return "Scrolling"; }
        std::string getTitle() const override { return "Enable Scroll Input"; }
        std::string getLabel (int v) const override;
        Scrolling getDefault() const override { return Scrolling::enabled; }
        Scrolling fromStored (const int& stored) const override;
        int toStored (Scrolling v) const override { return static_cast<int> (v); }
    };

    struct TooltipsPref final : Pref<Tooltips, int>
    {
        std::string getKey() const override { return "Tooltips"; }
        std::string getTitle() const override { return "Enable Tooltips"; }
        std::string getLabel (int v) const override;
        Tooltips getDefault() const override { return Tooltips::enabled; }
        Tooltips fromStored (const int& stored) const override;
        int toStored (Tooltips v) const override { return static_cast<int> (v); }
    };

    struct GranularityPref final : Pref<Granularity, int>
    {
        std::string getKey() const override { return "Granularity"; }
        std::string getTitle() const override { return "Control Granularity"; }
        std::string getLabel (int v) const override;
        Granularity getDefault() const override { return Granularity::standard; }
        Granularity fromStored (const int& stored) const override;
        int toStored (Granularity v) const override { return static_cast<int> (v); }
    };

    /** The window size in percent. A stored size is kept from `lowestPercent` to
        `highestPercent`, the sizes at which the window with the advanced pane closed lies within
        its smallest and largest width (100 and 2000 pixels at 492 pixels for 100 percent);
        anything else gives the default. */
    struct UIScalePref final : Pref<int, int>
    {
        static constexpr int lowestPercent = 21;
        static constexpr int highestPercent = 406;

        std::string getKey() const override { return "UIScale"; }
        std::string getTitle() const override { return "Window Size"; }
        std::string getLabel (int percent) const override;
        int getDefault() const override { return 100; }
        int fromStored (const int& stored) const override
        {
            return stored >= lowestPercent && stored <= highestPercent ? stored : getDefault();
        }
        int toStored (int v) const override { return v; }
    };

    struct HoverMarkersPref final : Pref<HoverMarkers, int>
    {
        std::string getKey() const override { return "HoverMarkers"; }
        std::string getTitle() const override { return "Enable Hover Markers"; }
        std::string getLabel (int v) const override;
        HoverMarkers getDefault() const override { return HoverMarkers::enabled; }
        HoverMarkers fromStored (const int& stored) const override;
        int toStored (HoverMarkers v) const override { return static_cast<int> (v); }
    };

    /** Loads, repairs and writes back every preference. */
    KVXUserPrefs();

    KVXUserPrefs (const KVXUserPrefs&) = delete;
    KVXUserPrefs& operator= (const KVXUserPrefs&) = delete;

    AlwaysOpenAdvPanePref alwaysOpenAdvPane;
    DarkModePref darkMode;
    LanguagePref language;
    MeteringPref metering;
    DoubleClickKeyEntryPref doubleClickKeyEntry;
    GPUAccelerationPref gpuAcceleration;
    ScrollingPref scrolling;
    TooltipsPref tooltips;
    GranularityPref granularity;
    UIScalePref uiScale;
    HoverMarkersPref hoverMarkers;

    /** Every preference by id, in id order; the pointers point at the members above. */
    IdMap idMap;
};
} // namespace juce
