/*
 * Checks the user preferences object, whose construction loads the shared file and the product
 * file "com.quintrel.0007", repairs each value that is missing, of the wrong type or out of range
 * to its default, and rewrites only a file that needed repair. A file that does not parse or is
 * too large is kept aside under an ".unreadable-1" name and replaced with defaults. Setters write
 * at once, and a later object loads what they wrote. The id map gives each preference a title and
 * labels, and KVXLanguage maps language numbers to names and codes.
 */
#include "framework/editor/prefs/KVXUserPrefs.h"

#include "editor/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{
using juce::KVXLanguage;
using juce::KVXUserPrefs;
using Json = nlohmann::json;

// A complete, valid store with no value at its default, so a repair to the default always shows.
Json completeShared()
{
    return Json{{"DarkMode", 0},     {"Metering", 0},    {"DoubleClickKeyEntry", 1},
                {"Scrolling", 0},    {"Tooltips", 0},    {"Language", "Hebrew"},
                {"HoverMarkers", 0}, {"Granularity", 1}, {"GPUAcceleration", 0}};
}

// Product defaults are AlwaysOpenAdvPane 0 and UIScale 100, so these values differ from them too.
Json completeProduct() { return Json{{"AlwaysOpenAdvPane", 1}, {"UIScale", 140}}; }

// The object with the patch's members set, or removed where the patch holds null.
Json with (Json object, const Json& patch)
{
    // E.g. with ({"A":1,"B":2}, {"A":null,"C":3}) gives {"B":2,"C":3}; the object is taken by
    // value, so the caller's copy is unchanged.
    for (const auto& [key, value] : patch.items())
    {
        if (value.is_null())
            object.erase (key);
        else
            object[key] = value;
    }

    return object;
}

struct Values
{
    // Loaded values as ints in this order, so a case can list them as {advanced pane, dark mode,
    // metering, language, window size}.
    int alwaysOpenAdvPane, darkMode, metering, language, uiScale;
};

Values valuesOf (const KVXUserPrefs& prefs)
{
    // Enum values are cast to int so they compare with the plain numbers of the cases.
    return {static_cast<int> (prefs.alwaysOpenAdvPane.value), static_cast<int> (prefs.darkMode.value),
            static_cast<int> (prefs.metering.value), static_cast<int> (prefs.language.value), prefs.uiScale.value};
}
} // namespace

TEST (KVXUserPrefsTest, AnEmptyStoreGetsEveryDefaultInItsOwnScope)
{
    const PrivateConfigFolder config;
    const KVXUserPrefs prefs;

    // Each scope gets only its own keys: two in the product file, nine in the shared one.
    EXPECT_EQ (jsonOf (config.productFile()), (Json{{"AlwaysOpenAdvPane", 0}, {"UIScale", 100}}));
    EXPECT_EQ (jsonOf (config.sharedFile()), (Json{{"DarkMode", 2},
                                                   {"Metering", 1},
                                                   {"DoubleClickKeyEntry", 0},
                                                   {"Scrolling", 1},
                                                   {"Tooltips", 1},
                                                   {"HoverMarkers", 1},
                                                   {"Granularity", 0},
                                                   {"GPUAcceleration", 1},
                                                   {"Language", "None"}}));
    // 11 is the nine shared preferences plus the two product ones.
    EXPECT_EQ (prefs.idMap.size(), 11u);
}

TEST (KVXUserPrefsTest, LoadingRepairsWhatIsMissingOrInvalidAndNothingElse)
{
    struct Case
    {
        const char* label;
        Json sharedPatch, productPatch;                 // applied to the complete store before loading
        Json expectedSharedPatch, expectedProductPatch; // applied to it for the expected files
        Values expected;
    };

    // The values of the complete store loaded unchanged.
    const auto plain = Values{1, 0, 0, KVXLanguage::Hebrew, 140};

    // Dark mode keeps 1 but repairs 7, -1 and 1.5 to 2. Language must match a name exactly, so
    // "english" and 4 become "None" while "French" stays. By these cases window sizes 21 to 406
    // are kept and 20, 407, 0 and the int extremes become 100. A key in the wrong scope is left
    // there and ignored: shared UIScale 80 stays in the shared file while the product file gets
    // 100.
    const Case cases[] = {
        {"complete and valid", {}, {}, {}, {}, plain},
        {"dark mode 7", {{"DarkMode", 7}}, {}, {{"DarkMode", 2}}, {}, {1, 2, 0, KVXLanguage::Hebrew, 140}},
        {"dark mode -1", {{"DarkMode", -1}}, {}, {{"DarkMode", 2}}, {}, {1, 2, 0, KVXLanguage::Hebrew, 140}},
        {"dark mode 1", {{"DarkMode", 1}}, {}, {{"DarkMode", 1}}, {}, {1, 1, 0, KVXLanguage::Hebrew, 140}},
        {"dark mode as a fraction",
         {{"DarkMode", 1.5}},
         {},
         {{"DarkMode", 2}},
         {},
         {1, 2, 0, KVXLanguage::Hebrew, 140}},
        {"unknown language",
         {{"Language", "Klingon"}},
         {},
         {{"Language", "None"}},
         {},
         {1, 0, 0, KVXLanguage::None, 140}},
        {"language in lower case",
         {{"Language", "english"}},
         {},
         {{"Language", "None"}},
         {},
         {1, 0, 0, KVXLanguage::None, 140}},
        {"language French",
         {{"Language", "French"}},
         {},
         {{"Language", "French"}},
         {},
         {1, 0, 0, KVXLanguage::French, 140}},
        {"language as a number", {{"Language", 4}}, {}, {{"Language", "None"}}, {}, {1, 0, 0, KVXLanguage::None, 140}},
        {"metering as a text", {{"Metering", "0"}}, {}, {{"Metering", 1}}, {}, {1, 0, 1, KVXLanguage::Hebrew, 140}},
        {"custom window size", {}, {{"UIScale", 150}}, {}, {{"UIScale", 150}}, {1, 0, 0, KVXLanguage::Hebrew, 150}},
        // Sizes no window can take are repaired; the narrowest and widest ones it can are kept.
        {"smallest int as window size",
         {},
         {{"UIScale", -2147483647 - 1}},
         {},
         {{"UIScale", 100}},
         {1, 0, 0, KVXLanguage::Hebrew, 100}},
        {"largest int as window size",
         {},
         {{"UIScale", 2147483647}},
         {},
         {{"UIScale", 100}},
         {1, 0, 0, KVXLanguage::Hebrew, 100}},
        {"window size 0", {}, {{"UIScale", 0}}, {}, {{"UIScale", 100}}, {1, 0, 0, KVXLanguage::Hebrew, 100}},
        {"window size 1", {}, {{"UIScale", 1}}, {}, {{"UIScale", 100}}, {1, 0, 0, KVXLanguage::Hebrew, 100}},
        {"window size 20", {}, {{"UIScale", 20}}, {}, {{"UIScale", 100}}, {1, 0, 0, KVXLanguage::Hebrew, 100}},
        {"window size 21", {}, {{"UIScale", 21}}, {}, {{"UIScale", 21}}, {1, 0, 0, KVXLanguage::Hebrew, 21}},
        {"window size 406", {}, {{"UIScale", 406}}, {}, {{"UIScale", 406}}, {1, 0, 0, KVXLanguage::Hebrew, 406}},
        {"window size 407", {}, {{"UIScale", 407}}, {}, {{"UIScale", 100}}, {1, 0, 0, KVXLanguage::Hebrew, 100}},
        {"window size only in the shared scope",
         {{"UIScale", 80}},
         {{"UIScale", nullptr}},
         {{"UIScale", 80}},
         {{"UIScale", 100}},
         {1, 0, 0, KVXLanguage::Hebrew, 100}},
        {"advanced pane only in the shared scope",
         {{"AlwaysOpenAdvPane", 1}},
         {{"AlwaysOpenAdvPane", nullptr}},
         {{"AlwaysOpenAdvPane", 1}},
         {{"AlwaysOpenAdvPane", nullptr}},
         plain},
        {"advanced pane in neither scope",
         {},
         {{"AlwaysOpenAdvPane", nullptr}},
         {},
         {{"AlwaysOpenAdvPane", 0}},
         {0, 0, 0, KVXLanguage::Hebrew, 140}},
        {"advanced pane invalid in the shared scope",
         {{"AlwaysOpenAdvPane", 5}},
         {{"AlwaysOpenAdvPane", nullptr}},
         {{"AlwaysOpenAdvPane", 5}},
         {{"AlwaysOpenAdvPane", 0}},
         {0, 0, 0, KVXLanguage::Hebrew, 140}},
        {"advanced pane invalid in the product scope",
         {{"AlwaysOpenAdvPane", 1}},
         {{"AlwaysOpenAdvPane", 2}},
         {{"AlwaysOpenAdvPane", 1}},
         {{"AlwaysOpenAdvPane", 0}},
         {0, 0, 0, KVXLanguage::Hebrew, 140}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const PrivateConfigFolder config;

        // Compact text: any rewrite, even of equal values, changes the bytes.
        const auto sharedBefore = with (completeShared(), c.sharedPatch).dump();
        const auto productBefore = with (completeProduct(), c.productPatch).dump();
        // Both files are written before construction, so loading sees exactly this store.
        writeBytes (config.sharedFile(), sharedBefore);
        writeBytes (config.productFile(), productBefore);

        // Construction alone loads and repairs; no further call is needed.
        const KVXUserPrefs prefs;

        const auto expectedShared = with (completeShared(), c.expectedSharedPatch);
        const auto expectedProduct = with (completeProduct(), c.expectedProductPatch);
        EXPECT_EQ (jsonOf (config.sharedFile()), expectedShared);
        EXPECT_EQ (jsonOf (config.productFile()), expectedProduct);

        // When a file should be unchanged its exact bytes must survive, proving loading did not
        // write to it; when a repair is expected only the parsed content is compared.
        if (expectedShared.dump() == sharedBefore)
        {
            EXPECT_EQ (bytesOf (config.sharedFile()), sharedBefore) << "the shared file was rewritten";
        }

        if (expectedProduct.dump() == productBefore)
        {
            EXPECT_EQ (bytesOf (config.productFile()), productBefore) << "the product file was rewritten";
        }

        const auto values = valuesOf (prefs);
        EXPECT_EQ (values.alwaysOpenAdvPane, c.expected.alwaysOpenAdvPane);
        EXPECT_EQ (values.darkMode, c.expected.darkMode);
        EXPECT_EQ (values.metering, c.expected.metering);
        EXPECT_EQ (values.language, c.expected.language);
        EXPECT_EQ (values.uiScale, c.expected.uiScale);
    }
}

TEST (KVXUserPrefsTest, AnUnparsableStoreIsSetAsideAndGetsTheDefaults)
{
    const PrivateConfigFolder config;
    writeBytes (config.sharedFile(), "{\"DarkMode\": 1");
    writeBytes (config.productFile(), completeProduct().dump());

    const KVXUserPrefs prefs;

    EXPECT_EQ (static_cast<int> (prefs.darkMode.value), 2);
    // The truncated shared file gets all nine defaults, DarkMode 2 among them, and its old bytes
    // are kept under the ".unreadable-1" name.
    EXPECT_EQ (jsonOf (config.sharedFile()).value ("DarkMode", -1), 2);
    EXPECT_EQ (jsonOf (config.sharedFile()).size(), 9u);
    EXPECT_EQ (bytesOf (config.folder().getChildFile ("com.quintrel.json.unreadable-1")), "{\"DarkMode\": 1");
}

TEST (KVXUserPrefsTest, AStoreLargerThanAPreferenceFileIsSetAsideAndGetsTheDefaults)
{
    // Valid, but far beyond what preferences take: reading it would hold up every window opening.
    const PrivateConfigFolder config;
    // The 2 MiB Padding text makes an otherwise valid file too large, so it is set aside like an
    // unparsable one and Padding does not reach the new file.
    const auto large = with (completeShared(), {{"Padding", std::string (2 * 1024 * 1024, 'x')}}).dump();
    writeBytes (config.sharedFile(), large);
    writeBytes (config.productFile(), completeProduct().dump());

    const KVXUserPrefs prefs;

    EXPECT_EQ (static_cast<int> (prefs.darkMode.value), 2);
    EXPECT_EQ (jsonOf (config.sharedFile()).value ("DarkMode", -1), 2);
    EXPECT_FALSE (jsonOf (config.sharedFile()).contains ("Padding"));
    EXPECT_EQ (bytesOf (config.folder().getChildFile ("com.quintrel.json.unreadable-1")), large);
    // 140 comes from completeProduct, so only the oversized shared file was reset.
    EXPECT_EQ (prefs.uiScale.value, 140) << "the product file is untouched";
}

TEST (KVXUserPrefsTest, LoadingReadsEachFileOnce)
{
    struct Case
    {
        const char* label;
        Json sharedPatch;
        // Expected opens of each file while one object is constructed and destroyed.
        int sharedOpens, productOpens;
    };

    const Case cases[] = {
        {"complete and valid", {}, 1, 1},
        // The repair's synchronisation reads the file again under its lock.
        {"one repair in the shared file", {{"DarkMode", 7}}, 2, 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const PrivateConfigFolder config;
        writeBytes (config.sharedFile(), with (completeShared(), c.sharedPatch).dump());
        writeBytes (config.productFile(), completeProduct().dump());

        // Non-blocking, so the read loop below ends once the queued events are drained instead of
        // waiting for more.
        const auto watcher = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE (watcher, 0);
        // Closes too: the kernel merges an event into an identical one still unread, so opens
        // alone would count a run of reads as one.
        ASSERT_GE (inotify_add_watch (watcher, config.folder().getFullPathName().toRawUTF8(),
                                      IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE),
                   0);

        {
            // Destroyed inside the block, so every open and close has happened before the events
            // are read.
            const KVXUserPrefs prefs;
        }

        std::map<std::string, int> opens;
        // Aligned for inotify_event; each record is a header followed by len bytes of file name,
        // which is how p steps to the next one.
        alignas (inotify_event) char buffer[65536];

        for (ssize_t length; (length = ::read (watcher, buffer, sizeof (buffer))) > 0;)
            for (auto* p = buffer; p < buffer + length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);
                // Only events carrying a file name and IN_OPEN are counted; the close events are
                // watched only so that successive opens are not merged.
                if (event->len > 0 && (event->mask & IN_OPEN) != 0)
                    ++opens[event->name];
                p += sizeof (inotify_event) + event->len;
            }

        ::close (watcher);
        // A repaired shared file is opened twice, once to load and once by the repair's
        // synchronisation.
        EXPECT_EQ (opens["com.quintrel.json"], c.sharedOpens);
        EXPECT_EQ (opens["com.quintrel.0007.json"], c.productOpens);
    }
}

TEST (KVXUserPrefsTest, SettersWriteTheStoredFormAtOnce)
{
    const PrivateConfigFolder config;
    // Not const, since setters change the loaded values.
    KVXUserPrefs prefs;

    prefs.language.set (KVXLanguage::French);
    EXPECT_EQ (jsonOf (config.sharedFile()).value ("Language", ""), "French");

    prefs.uiScale.set (200);
    EXPECT_EQ (jsonOf (config.productFile()).value ("UIScale", -1), 200);
    // UIScale is a product preference, so it never goes to the shared file.
    EXPECT_FALSE (jsonOf (config.sharedFile()).contains ("UIScale"));

    prefs.darkMode.set (KVXUserPrefs::DarkMode::off);
    EXPECT_EQ (jsonOf (config.sharedFile()).value ("DarkMode", -1), 0);

    // A second object loads the values the setters wrote, without the first one having ended.
    const KVXUserPrefs next;
    EXPECT_EQ (next.language.value, KVXLanguage::French);
    EXPECT_EQ (next.uiScale.value, 200);
    EXPECT_EQ (next.darkMode.value, KVXUserPrefs::DarkMode::off);
}

TEST (KVXUserPrefsTest, TitlesAndLabelsThroughTheIdMap)
{
    struct Case
    {
        KVXUserPrefs::Prefs id;
        const char* title;
        int value;
        const char* label;
    };

    using P = KVXUserPrefs::Prefs;

    // Labels for values outside the stored ones: dark mode 7 reads "On", keyboard focus 5
    // "Single-Click", granularity -1 "Standard". Window sizes 80, 100, 120, 140 and 200 have
    // names; others read "Custom" with the scale to one decimal, so 125 gives 1.3x and 150 gives
    // 1.5x. Language 13, past None, labels empty.
    const Case cases[] = {
        {P::alwaysOpenAdvPane, "Advanced Pane", 0, "Closed in New Instances"},
        {P::alwaysOpenAdvPane, "Advanced Pane", 1, "Open in New Instances"},
        {P::darkMode, "Dark Mode", 0, "Off"},
        {P::darkMode, "Dark Mode", 2, "Auto"},
        {P::darkMode, "Dark Mode", 7, "On"},
        {P::metering, "Enable Metering", 0, "Disabled"},
        {P::doubleClickKeyEntry, "Keyboard Focus", 1, "Double-Click"},
        {P::doubleClickKeyEntry, "Keyboard Focus", 5, "Single-Click"},
        {P::scrolling, "Enable Scroll Input", 1, "Enabled"},
        {P::tooltips, "Enable Tooltips", 0, "Disabled"},
        {P::uiScale, "Window Size", 80, "Small (0.8x)"},
        {P::uiScale, "Window Size", 100, "Standard (1.0x)"},
        {P::uiScale, "Window Size", 120, "Large (1.2x)"},
        {P::uiScale, "Window Size", 140, "Extra Large (1.4x)"},
        {P::uiScale, "Window Size", 200, "XXL (2.0x)"},
        {P::uiScale, "Window Size", 150, "Custom (1.5x)"},
        {P::uiScale, "Window Size", 125, "Custom (1.3x)"},
        {P::language, "Language", 8, "ChineseSimplified"},
        {P::language, "Language", 13, ""},
        {P::hoverMarkers, "Enable Hover Markers", 1, "Enabled"},
        {P::granularity, "Control Granularity", 1, "Coarse"},
        {P::granularity, "Control Granularity", -1, "Standard"},
        {P::gpuAcceleration, "GPU Acceleration", 1, "Enabled"},
        {P::gpuAcceleration, "GPU Acceleration", 0, "Reduced"},
    };

    const PrivateConfigFolder config;
    const KVXUserPrefs prefs;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // at throws for an id missing from the map, which fails the test.
        const auto* pref = prefs.idMap.at (c.id);
        EXPECT_EQ (pref->getTitle(), c.title);
        EXPECT_EQ (pref->getLabel (c.value), c.label);
    }

    // Labels of the defaults of a fresh store: window size 100 and language None.
    EXPECT_EQ (prefs.idMap.at (P::uiScale)->getCurrentLabel(), "Standard (1.0x)");
    EXPECT_EQ (prefs.idMap.at (P::language)->getCurrentLabel(), "None");
}

TEST (KVXUserPrefsTest, LanguageNamesAndCodes)
{
    struct Case
    {
        int language;
        const char* name;
        const char* code;
    };

    // Languages 0 to 12 have names and codes; 13 and -1 fall outside and give empty texts for
    // both.
    const Case cases[] = {
        {0, "English", "en"},
        {1, "Korean", "ko"},
        {2, "Japanese", "ja"},
        {3, "Portuguese", "pt"},
        {4, "French", "fr"},
        {5, "Italian", "it"},
        {6, "Spanish", "es"},
        {7, "Arabic", "ar"},
        {8, "ChineseSimplified", "zh-Hans"},
        {9, "ChineseTraditional", "zh-Hant"},
        {10, "Asemic", "zxx"},
        {11, "Hebrew", "he"},
        {12, "None", "none"},
        {13, "", ""},
        {-1, "", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.language);
        // Out-of-range numbers are cast too, so name and code must handle any value of the enum's
        // underlying type.
        const auto language = static_cast<KVXLanguage::Language> (c.language);
        EXPECT_EQ (KVXLanguage::name (language), c.name);
        EXPECT_EQ (KVXLanguage::code (language), c.code);
    }
}
