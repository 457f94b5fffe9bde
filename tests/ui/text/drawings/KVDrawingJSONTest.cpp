/*
 * Tests the drawing document: loading gzip-compressed JSON, the shared instance, lookups by entry,
 * theme and language, and merging a translation file. The translation file is found under
 * XDG_DATA_HOME and merged once per document, on the first lookup in a language other than English
 * (the tests use Korean). A merge publishes a new document pointer; a missing or broken file
 * leaves the pointer as it was and still counts as merged. element() and testDocument() build
 * small documents whose drawings differ only in fill colour, and fills() reduces a lookup to those
 * colours, so each expectation is a list of numbers.
 */
#include "framework/ui/text/drawings/KVDrawingJSON.h"
#include "framework/ui/text/drawings/KVDrawingData.h"
#include "framework/ui/text/drawings/KVResources.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace juce;
using nlohmann::json;

namespace
{
// Theme indices for the lookups; the cases show that theme 2 reads the default style.
constexpr int light = 0, dark = 1;
// Language indices as the cases use them: english and korean select the "en" and "ko" arrays, and
// choice labels in the other two fall back to English.
constexpr int english = 0, korean = 1, noLanguage = 12, unknownLanguage = 99;

/** A square filled with `colour`, and with `darkColour` in the dark theme when given. */
json element (uint32_t colour, std::optional<uint32_t> darkColour = {})
{
    // The colour given is the one fills() later reads back as fillColour; the points, verbs and
    // bounds only make the element a valid drawing.
    json e = {{"default", {{"fill", {"f", colour}}}},
              {"sk_pts", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
              {"sk_verbs", {0, 1, 1, 1, 5}},
              {"bounds", {0, 0, 10, 10}}};
    // Without darkColour the element carries only its default style.
    if (darkColour)
        e["dark"] = {{"fill", {"f", *darkColour}}};
    return e;
}

/** A small document of every entry; each drawing is told apart by its fill colour. */
json testDocument()
{
    auto hidden = element (0xFF00000Cu);
    // With an empty last argument readBackground returns only 0xFF000001; passing {5} adds this
    // element, as a case below shows.
    hidden["hideIfParametersVisible"] = {5};

    // Nesting follows the depths checked against the embedded document: param-labels goes
    // parameter then language, param-string-translations goes parameter, choice then language, and
    // hud-controls goes two keys then language. Parameter 4 has an empty English array.
    return {
        {"bg", {element (0xFF000001u, 0xFF000002u), hidden}},
        {"bg-adv", {element (0xFF000003u)}},
        {"clump-labels", {{"en", {element (0xFF000004u)}}}},
        {"clump-labels-adv", {{"en", {element (0xFF000005u)}}}},
        {"param-labels", {{"3", {{"en", {element (0xFF000006u, 0xFF000016u)}}}}, {"4", {{"en", json::array()}}}}},
        {"param-bgs", {{"3", {element (0xFF000007u, 0xFF000017u)}}}},
        {"param-string-translations",
         {{"9", {{"0", {{"en", {element (0xFF000008u)}}}}, {"1", {{"en", {element (0xFF000009u)}}}}}}}},
        {"hud-controls", {{"0", {{"1", {{"en", {element (0xFF00000Au, 0xFF00001Au)}}}}}}}},
        {"flags", {{"arm", {element (0xFF00000Bu, 0xFF00001Bu)}}}},
    };
}

/** The fill colours of a drawing's elements, in order. */
std::vector<uint32_t> fills (const KVDrawingList& list)
{
    std::vector<uint32_t> colours;
    for (const auto& e : list.elements)
        colours.push_back (e.fillColour);
    return colours;
}

std::string gzip (const std::string& text)
{
    // zipper sits in its own scope so its destructor finishes the gzip stream before the
    // compressed bytes are read.
    MemoryOutputStream compressed;
    {
        // Window bits 15 + 16: zlib writes the gzip format.
        GZIPCompressorOutputStream zipper (compressed, 9, 31);
        zipper.write (text.data(), text.size());
    }
    return {static_cast<const char*> (compressed.getData()), compressed.getDataSize()};
}

// Built from pointer and size, so zero bytes inside compressed data are kept.
std::string bytesOf (const MemoryBlock& block) { return {static_cast<const char*> (block.getData()), block.getSize()}; }

std::string fileBytes (const File& file)
{
    MemoryBlock block;
    // EXPECT rather than ASSERT because the helper returns a value; a failure names the file's
    // path.
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return bytesOf (block);
}
} // namespace

TEST (KVDrawingJSON, EmbeddedDocumentIsTheCommittedResource)
{
    // Tests run from the source folder.
    const auto resources = File::getCurrentWorkingDirectory().getChildFile ("resources");
    // The embedded bytes as generated into the binary, compared byte for byte with the committed
    // .gz file.
    const std::string embedded (reinterpret_cast<const char*> (KVResources::KVDrawing_json_gz),
                                KVResources::KVDrawing_json_gzSize);

    EXPECT_EQ (embedded, fileBytes (resources.getChildFile ("KVDrawing.json.gz")))
        << "run tools/embed after changing resources/KVDrawing.json.gz";
    // A second check: decompressing the embedded bytes must give the same JSON as the uncompressed
    // resource.
    EXPECT_EQ (loadDrawingJson (embedded.data(), embedded.size()),
               json::parse (fileBytes (resources.getChildFile ("KVDrawing.json"))))
        << "resources/KVDrawing.json.gz is not resources/KVDrawing.json compressed";
}

// The entries the components walk, and every drawing of them readable in both themes.
TEST (KVDrawingJSON, EmbeddedDocumentHasEveryEntryAndReadsInBothThemes)
{
    // Default construction reads the embedded document.
    const KVDrawingJSON drawings;
    const auto document = drawings.getDocument();
    ASSERT_TRUE (document->is_object());

    struct Case
    {
        std::string key;
        int depth; // object levels above the element arrays
    };

    const std::vector<Case> cases = {
        {"bg", 0},
        {"bg-adv", 0},
        {"clump-labels", 1},
        {"clump-labels-adv", 1},
        {"param-labels", 2},
        {"param-bgs", 1},
        {"param-string-translations", 3},
        {"hud-controls", 3},
        {"flags", 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        ASSERT_TRUE (document->contains (c.key));

        // Descends depth object levels, collecting every member at each level. For param-labels
        // (depth 2) this goes from the entry to each parameter's object and then to each
        // language's array.
        std::vector<const json*> level = {&document->at (c.key)};
        for (int depth = 0; depth < c.depth; ++depth)
        {
            std::vector<const json*> next;
            for (const auto* value : level)
            {
                ASSERT_TRUE (value->is_object());
                for (const auto& member : *value)
                    next.push_back (&member);
            }
            level = next;
        }

        for (const auto* elements : level)
        {
            ASSERT_TRUE (elements->is_array());
            // Every element array must read without throwing in both themes, with an empty last
            // argument.
            for (const auto* theme : {"default", "dark"})
                EXPECT_NO_THROW (readDrawingList (*elements, theme, {}));
        }
    }

    EXPECT_TRUE (document->at ("flags").contains ("arm"));
    EXPECT_FALSE (drawings.getDocument()->at ("bg").empty());
}

TEST (KVDrawingJSON, LoadsOnlyGzipCompressedJson)
{
    struct Case
    {
        std::string name;
        std::string bytes;
        json expected;
    };

    // valid is reused below, cut to half its length.
    const auto valid = gzip (R"({"bg": [], "n": 1})");

    // Every failing input gives a null json instead of throwing; the comment case shows that the
    // parser accepts only strict JSON.
    const std::vector<Case> cases = {
        {"compressed JSON", valid, json{{"bg", json::array()}, {"n", 1}}},
        {"no bytes", "", nullptr},
        {"JSON that is not compressed", R"({"bg": []})", nullptr},
        {"compressed text that is not JSON", gzip ("bg: []"), nullptr},
        {"compressed JSON with a comment", gzip ("{\"bg\": [] /* no */}"), nullptr},
        {"cut short", valid.substr (0, valid.size() / 2), nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (loadDrawingJson (c.bytes.data(), c.bytes.size()), c.expected);
    }
}

TEST (KVDrawingJSON, OneSharedDocumentWhileAnyoneHoldsIt)
{
    auto first = KVDrawingJSON::sharedInstance();
    auto second = KVDrawingJSON::sharedInstance();
    EXPECT_EQ (first, second);

    auto holder = KVDrawingData::sharedInstance();
    EXPECT_EQ (holder, KVDrawingData::sharedInstance());
    // KVDrawingData holds the very instance that sharedInstance hands out.
    EXPECT_EQ (holder->json, first);

    const std::weak_ptr<KVDrawingJSON> document = first;
    const std::weak_ptr<KVDrawingData> data = holder;
    first.reset();
    holder.reset();
    // data expires as soon as holder is released, so nothing else kept a strong reference to it.
    EXPECT_TRUE (data.expired());
    EXPECT_FALSE (document.expired()); // `second` still holds it

    const std::weak_ptr<KVDrawingJSON> last = second;
    second.reset();
    EXPECT_TRUE (last.expired());

    // Once the last holder has released it, the next call makes and loads a fresh document.
    const auto again = KVDrawingJSON::sharedInstance();
    EXPECT_NE (again, nullptr);
    EXPECT_FALSE (again->getDocument()->is_null());
}

namespace
{
/** A drawing document of testDocument(), with XDG_DATA_HOME pointed at a private folder where a
    test may install a translation file; HOME and XDG_DATA_HOME are restored afterwards. */
class KVDrawingJSONTranslations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only gives an unused path name; creating the directory there gives the
        // tests their own XDG_DATA_HOME.
        ASSERT_TRUE (folder.createDirectory());
        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        // Restores the value seen at construction, or removes the variable if it was not set.
        if (savedDataHome)
            setenv ("XDG_DATA_HOME", savedDataHome->c_str(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
        folder.deleteRecursively();
    }

    void install (const std::string& bytes)
    {
        // The path under XDG_DATA_HOME from which the lookups read their translation file.
        const auto file = folder.getChildFile ("Quintrel/v3.15.0/0007_i18n.gz");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    /** Korean drawings for parameter 3's label, the main group labels and choice 0 of parameter 9,
        and a new English label for parameter 3, each in the colour given. */
    static std::string translations (uint32_t koreanColour, uint32_t newEnglish = 0xFF0000E1u)
    {
        // The three Korean entries are told apart by koreanColour, +1 and +2: for 0xFF0000A1 they
        // are A1 for the label, A2 for the group labels and A3 for choice 0. newEnglish replaces
        // parameter 3's English label once the file is merged.
        const json file = {
            {"param-labels", {{"3", {{"ko", {element (koreanColour)}}, {"en", {element (newEnglish)}}}}}},
            {"clump-labels", {{"ko", {element (koreanColour + 1)}}}},
            {"param-string-translations", {{"9", {{"0", {{"ko", {element (koreanColour + 2)}}}}}}}},
        };
        return gzip (file.dump());
    }

    const File folder = File::createTempFile ("KVDrawingJSON");
    // Captured when the fixture is constructed, before SetUp changes the variable.
    const std::optional<std::string> savedDataHome = std::getenv ("XDG_DATA_HOME") != nullptr
                                                         ? std::optional<std::string> (std::getenv ("XDG_DATA_HOME"))
                                                         : std::nullopt;
};
} // namespace

// Lookups without a translation file: entries, themes, languages and fallbacks.
TEST_F (KVDrawingJSONTranslations, LookupsFindTheirEntryForThemeAndLanguage)
{
    // Built from testDocument(), so the embedded resource plays no part here.
    KVDrawingJSON drawings (testDocument());

    struct Case
    {
        std::string name;
        std::function<KVDrawingList()> lookup;
        std::vector<uint32_t> expected;
    };

    using V = std::vector<uint32_t>;
    // No translation file is installed, so Korean labels come back empty while Korean choice
    // labels fall back to English.
    const std::vector<Case> cases = {
        {"background, light", [&] { return drawings.readBackground (false, light, {}); }, V{0xFF000001u}},
        {"background, dark", [&] { return drawings.readBackground (false, dark, {}); }, V{0xFF000002u}},
        {"background, theme 2 reads default", [&] { return drawings.readBackground (false, 2, {}); }, V{0xFF000001u}},
        {"background of a hidden control shows", [&] { return drawings.readBackground (false, light, {5}); },
         V{0xFF000001u, 0xFF00000Cu}},
        {"advanced background", [&] { return drawings.readBackground (true, light, {}); }, V{0xFF000003u}},
        {"group labels", [&] { return drawings.readGroupLabels (false, english, light, {}); }, V{0xFF000004u}},
        {"advanced group labels", [&] { return drawings.readGroupLabels (true, english, light, {}); }, V{0xFF000005u}},
        {"group labels, Korean without the file", [&] { return drawings.readGroupLabels (false, korean, light, {}); },
         V{}},
        {"parameter label", [&] { return drawings.readParameterLabel (3, english, light); }, V{0xFF000006u}},
        {"parameter label, dark", [&] { return drawings.readParameterLabel (3, english, dark); }, V{0xFF000016u}},
        {"parameter label, Korean without the file", [&] { return drawings.readParameterLabel (3, korean, light); },
         V{}},
        {"parameter label, language none", [&] { return drawings.readParameterLabel (3, noLanguage, light); }, V{}},
        {"parameter with an empty label", [&] { return drawings.readParameterLabel (4, english, light); }, V{}},
        {"parameter without a label", [&] { return drawings.readParameterLabel (21, english, light); }, V{}},
        {"parameter background, dark", [&] { return drawings.readParameterBackground (3, dark); }, V{0xFF000017u}},
        {"parameter without a background", [&] { return drawings.readParameterBackground (12, light); }, V{}},
        {"choice label", [&] { return drawings.readChoiceLabel (9, 0, english, light); }, V{0xFF000008u}},
        {"choice label, Korean falls back to English", [&] { return drawings.readChoiceLabel (9, 1, korean, light); },
         V{0xFF000009u}},
        {"choice label, language none falls back to English",
         [&] { return drawings.readChoiceLabel (9, 1, noLanguage, light); }, V{0xFF000009u}},
        {"choice label, unknown language falls back to English",
         [&] { return drawings.readChoiceLabel (9, 1, unknownLanguage, light); }, V{0xFF000009u}},
        {"choice value without drawings", [&] { return drawings.readChoiceLabel (9, 5, english, light); }, V{}},
        {"HUD drawing keeps the default style", [&] { return drawings.readHudDrawing (0, 1, english); },
         V{0xFF00000Au}},
        {"HUD drawing of another state", [&] { return drawings.readHudDrawing (0, 2, english); }, V{}},
        {"flag keeps the default style", [&] { return drawings.readFlag ("arm"); }, V{0xFF00000Bu}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (fills (c.lookup()), c.expected);
    }
}

TEST_F (KVDrawingJSONTranslations, MergesTheFileOnTheFirstLookupInAnotherLanguage)
{
    install (translations (0xFF0000A1u));
    KVDrawingJSON drawings (testDocument());

    // English never reads the file.
    EXPECT_EQ (fills (drawings.readParameterLabel (3, english, light)), std::vector<uint32_t>{0xFF000006u});

    // The first Korean lookup merges the file, so parameter 3 now has a Korean label.
    EXPECT_EQ (fills (drawings.readParameterLabel (3, korean, light)), std::vector<uint32_t>{0xFF0000A1u});
    // The merge also replaced parameter 3's English label with the file's 0xFF0000E1.
    EXPECT_EQ (fills (drawings.readParameterLabel (3, english, light)), std::vector<uint32_t>{0xFF0000E1u});
    EXPECT_EQ (fills (drawings.readGroupLabels (false, korean, light, {})), std::vector<uint32_t>{0xFF0000A2u});
    EXPECT_EQ (fills (drawings.readChoiceLabel (9, 0, korean, light)), std::vector<uint32_t>{0xFF0000A3u});
    // Members the file does not name stay.
    EXPECT_EQ (fills (drawings.readChoiceLabel (9, 1, korean, light)), std::vector<uint32_t>{0xFF000009u});
    EXPECT_EQ (fills (drawings.readGroupLabels (false, english, light, {})), std::vector<uint32_t>{0xFF000004u});
    EXPECT_EQ (fills (drawings.readParameterBackground (3, light)), std::vector<uint32_t>{0xFF000007u});
    // Language "none" has no drawings of its own; choices fall back to English.
    EXPECT_EQ (fills (drawings.readParameterLabel (3, noLanguage, light)), std::vector<uint32_t>{});
    // Choice 0 falls back to English with language none, while the parameter label above stays
    // empty.
    EXPECT_EQ (fills (drawings.readChoiceLabel (9, 0, noLanguage, light)), std::vector<uint32_t>{0xFF000008u});

    // Once per document: a changed file is not read again by this one, but by a new one.
    install (translations (0xFF0000B1u));
    EXPECT_EQ (fills (drawings.readParameterLabel (3, korean, light)), std::vector<uint32_t>{0xFF0000A1u});
    KVDrawingJSON another (testDocument());
    EXPECT_EQ (fills (another.readParameterLabel (3, korean, light)), std::vector<uint32_t>{0xFF0000B1u});
}

TEST_F (KVDrawingJSONTranslations, ABrokenFileLeavesTheDocumentAndCountsAsMerged)
{
    // A good file, cut to half its length in one case below.
    const auto truncated = translations (0xFF0000A1u);

    struct Case
    {
        std::string name;
        std::optional<std::string> file; // none: not installed
    };

    const std::vector<Case> cases = {
        {"no file", std::nullopt},
        {"an empty file", ""},
        {"not gzip", json{{"param-labels", json::object()}}.dump()},
        {"cut short", truncated.substr (0, truncated.size() / 2)},
        {"not JSON", gzip ("param-labels = 3")},
        {"null", gzip ("null")},
        {"an array", gzip ("[1, 2]")},
        {"a text", gzip ("\"ko\"")},
        {"an entry that is no object", gzip (R"({"param-labels": 5})")},
        {"a language that is no array", gzip (R"({"param-labels": {"3": {"ko": 5}}})")},
        {"elements one level too high", gzip (R"({"param-labels": {"3": []}})")},
        {"a background that is an object", gzip (R"({"bg": {"ko": []}})")},
        {"a choice value that is an array", gzip (R"({"param-string-translations": {"9": {"0": []}}})")},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes the file the previous case installed, so each case starts from the state its
        // entry describes.
        folder.getChildFile ("Quintrel").deleteRecursively();
        if (c.file)
            install (*c.file);

        KVDrawingJSON drawings (testDocument());
        const auto before = drawings.getDocument();

        // No Korean label comes from a broken file, and choice 0 still falls back to English.
        EXPECT_EQ (fills (drawings.readParameterLabel (3, korean, light)), std::vector<uint32_t>{});
        EXPECT_EQ (fills (drawings.readChoiceLabel (9, 0, korean, light)), std::vector<uint32_t>{0xFF000008u});
        // The same pointer as before shows that a failed merge published no new document.
        EXPECT_EQ (drawings.getDocument(), before);

        // Merged once: a good file installed now is not read by this document.
        install (translations (0xFF0000A1u));
        // Still empty, although the file now installed would give 0xFF0000A1.
        EXPECT_EQ (fills (drawings.readParameterLabel (3, korean, light)), std::vector<uint32_t>{});
        EXPECT_EQ (drawings.getDocument(), before);
    }
}

TEST_F (KVDrawingJSONTranslations, ThreadsAskingAtOnceMergeOnceAndAllSeeTheMerge)
{
    install (translations (0xFF0000A1u));
    KVDrawingJSON drawings (testDocument());
    const auto before = drawings.getDocument();

    constexpr int threadCount = 8;
    std::atomic<bool> go{false};
    std::vector<std::vector<uint32_t>> seen (threadCount);
    std::vector<std::shared_ptr<const json>> documents (threadCount);
    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back (
            [&, t]
            {
                // Each thread spins until go is set, so all eight threads make their lookup at
                // about the same moment.
                while (!go.load())
                    std::this_thread::yield();
                seen[static_cast<size_t> (t)] = fills (drawings.readParameterLabel (3, korean, light));
                documents[static_cast<size_t> (t)] = drawings.getDocument();
            });

    go = true;
    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < threadCount; ++t)
    {
        SCOPED_TRACE (t);
        // No thread read before the merge was published, and all hold the one merged document.
        EXPECT_EQ (seen[static_cast<size_t> (t)], std::vector<uint32_t>{0xFF0000A1u});
        EXPECT_EQ (documents[static_cast<size_t> (t)], documents[0]);
    }

    // The merge published a new document object, different from the unmerged one.
    EXPECT_NE (documents[0], before);
    // A changed file is ignored afterwards: the lookup still gives 0xFF0000A1 and the document
    // pointer stays the merged one.
    install (translations (0xFF0000B1u));
    EXPECT_EQ (fills (drawings.readParameterLabel (3, korean, light)), std::vector<uint32_t>{0xFF0000A1u});
    EXPECT_EQ (drawings.getDocument(), documents[0]);
}
