// The generated drawing document (resources/KVDrawing.json, built into the plug-in) and translation
// file (resources/0007_i18n.gz): their shape, every label in every language, and that every drawing
// reads. Tests run from the source folder.

#include "framework/ui/text/drawings/KVDrawingJSON.h"
#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
// Every language besides English that each translated label must carry; English is left out
// because it is built into the plug-in and checked on its own.
const std::vector<std::string> otherLanguages = {"ko", "ja",      "pt",      "fr", "it", "es",
                                                 "ar", "zh-Hans", "zh-Hant", "he", "zxx"};

// Reads the whole file as bytes; a file that will not open fails the calling test and yields an
// empty string instead of aborting it.
std::string fileText (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    EXPECT_TRUE (in) << path;
    return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>()};
}

json compressedFile (const std::string& path)
{
    const auto bytes = fileText (path);
    return juce::loadDrawingJson (bytes.data(), bytes.size());
}

// Loaded once, on first use, and shared by every test that runs after it.
const json& embedded()
{
    static const json document = compressedFile ("resources/KVDrawing.json.gz");
    return document;
}

const json& translations()
{
    static const json file = compressedFile ("resources/0007_i18n.gz");
    return file;
}

const json& merged()
{
    static const json document = []
    {
        auto d = embedded();
        // update with its second argument true merges nested objects key by key instead of
        // replacing them, so a label's translated languages land beside its built-in en member:
        // param-labels/3 holding en in the plug-in and ko in the file holds both here.
        d.update (translations(), true);
        return d;
    }();
    return document;
}

/** Every element array of a document, with the keys that lead to it. */
void collectArrays (const json& value, const std::string& path, std::vector<std::pair<std::string, const json*>>& out)
{
    // Arrays are leaves and are not searched inside; objects are walked with each key appended, so
    // a label list arrives as, for example, /param-labels/3/en, and scalars such as md5 are
    // skipped.
    if (value.is_array())
        out.emplace_back (path, &value);
    else if (value.is_object())
        for (const auto& [key, member] : value.items())
            collectArrays (member, path + "/" + key, out);
}

std::set<std::string> keysOf (const json& object)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert (key);
    return keys;
}

std::set<std::string> decimalKeys (std::initializer_list<int> numbers)
{
    std::set<std::string> keys;
    for (const auto n : numbers)
        keys.insert (std::to_string (n));
    return keys;
}
} // namespace

TEST (DrawingDocument, TopLevelKeysInTheirOrder)
{
    // Parsed from the uncompressed file with ordered_json, which keeps the file's key order; plain
    // json would sort the keys and hide a reordering.
    const auto document = nlohmann::ordered_json::parse (fileText ("resources/KVDrawing.json"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items())
        keys.push_back (key);

    EXPECT_EQ (keys,
               (std::vector<std::string>{"bg", "bg-adv", "clump-labels", "clump-labels-adv", "param-labels",
                                         "param-bgs", "param-string-translations", "hud-controls", "flags", "md5"}));
    EXPECT_EQ (document["hud-controls"], nlohmann::ordered_json::object());
    EXPECT_EQ (document["flags"], nlohmann::ordered_json ({{"arm", nlohmann::ordered_json::array()}}));

    // Thirty-two characters, all lowercase hex digits: find_first_not_of returns npos only when
    // every character is in the set.
    const auto md5 = document["md5"].get<std::string>();
    EXPECT_EQ (md5.size(), 32u);
    EXPECT_EQ (md5.find_first_not_of ("0123456789abcdef"), std::string::npos) << md5;
}

TEST (DrawingDocument, EntriesForEveryParameterTheControlsAsk)
{
    std::set<std::string> everyParameter;
    // Keys are parameter indices as decimal text, 0 up to count - 1; parameter 12 is the one entry
    // with a label but no background.
    for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
        everyParameter.insert (std::to_string (i));
    auto withoutListen = everyParameter;
    withoutListen.erase ("12");

    EXPECT_EQ (keysOf (embedded()["param-labels"]), everyParameter);
    EXPECT_EQ (keysOf (embedded()["param-bgs"]), withoutListen);

    const auto& values = embedded()["param-string-translations"];
    EXPECT_EQ (keysOf (values), decimalKeys ({0, 9, 12, 13, 16, 18, 19}));
    // Each parameter with translated values must have exactly one entry per step of its
    // descriptor, so a step added to the parameter without a label fails here.
    for (const auto& [parameter, byValue] : values.items())
    {
        SCOPED_TRACE (parameter);
        const auto stepCount = QNT0007Parameters::descriptor (std::stoul (parameter)).stepCount;
        EXPECT_EQ (byValue.size(), static_cast<size_t> (stepCount));
    }
}

// The plug-in holds English only; the file adds the other languages and nothing else.
TEST (DrawingDocument, EnglishBuiltInOtherLanguagesInTheFile)
{
    struct Case
    {
        std::string key;
        int languageDepth; // object levels above the language members
    };
    const std::vector<Case> cases = {
        {"clump-labels", 0}, {"clump-labels-adv", 0}, {"param-labels", 1}, {"param-string-translations", 2}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // The built-in and file trees are walked down in step: each built-in key is paired with
        // the file's member of the same name, or nullptr where the file lacks it. For
        // param-labels, depth 1 turns the single top pair into one pair per parameter.
        std::vector<std::pair<const json*, const json*>> level = {{&embedded()[c.key], &translations()[c.key]}};
        for (int depth = 0; depth < c.languageDepth; ++depth)
        {
            std::vector<std::pair<const json*, const json*>> next;
            for (const auto& [builtIn, file] : level)
                for (const auto& [key, member] : builtIn->items())
                    next.emplace_back (&member, file != nullptr && file->contains (key) ? &file->at (key) : nullptr);
            level = next;
        }

        // At the bottom each built-in object holds exactly en, and the file's matching object,
        // where there is one, never repeats en.
        for (const auto& [builtIn, file] : level)
        {
            EXPECT_EQ (keysOf (*builtIn), std::set<std::string> ({"en"}));
            if (file != nullptr)
            {
                EXPECT_EQ (keysOf (*file).count ("en"), 0u);
            }
        }
    }

    // Backgrounds and the checksum carry no text, so the file must not contain them at all.
    for (const auto* untranslated : {"bg", "bg-adv", "param-bgs", "md5"})
        EXPECT_FALSE (translations().contains (untranslated)) << untranslated;
}

TEST (DrawingDocument, EveryLabelInEveryLanguage)
{
    const auto& document = merged();

    for (const auto* entry : {"clump-labels", "clump-labels-adv"})
        for (const auto& language : otherLanguages)
        {
            SCOPED_TRACE (std::string (entry) + " " + language);
            // ASSERT stops this language at once, since indexing a missing member of a const json
            // is not allowed.
            ASSERT_TRUE (document[entry].contains (language));
            EXPECT_EQ (document[entry][language].size(), document[entry]["en"].size());
        }

    for (const auto& [parameter, byLanguage] : document["param-labels"].items())
    {
        // A parameter counts as named when its English list has any element; named ones need
        // exactly one element in each other language, and unnamed ones must have no member for it
        // at all.
        const bool named = !byLanguage["en"].empty();
        for (const auto& language : otherLanguages)
        {
            SCOPED_TRACE ("param-labels " + parameter + " " + language);
            if (named)
            {
                // value returns an empty array for a missing language, so an absence fails as size
                // 0 instead of throwing.
                EXPECT_EQ (byLanguage.value (language, json::array()).size(), 1u);
            }
            else
            {
                EXPECT_FALSE (byLanguage.contains (language));
            }
        }
    }

    // The power symbol and "HQ" are the same in every language: the lookup falls back to English.
    const std::set<std::string> languageNeutral = {"0", "16"};
    for (const auto& [parameter, byValue] : document["param-string-translations"].items())
        for (const auto& [value, byLanguage] : byValue.items())
            for (const auto& language : otherLanguages)
            {
                SCOPED_TRACE ("param-string-translations " + parameter + "/" + value + " " + language);
                // Parameters 0 and 16 must have no other language for any value, and every other
                // parameter must have all of them.
                EXPECT_EQ (byLanguage.contains (language), languageNeutral.count (parameter) == 0);
            }
}

// Names stay inside their control; value labels start at the origin, where their owners centre them.
TEST (DrawingDocument, LabelsFitWhereTheyAreDrawn)
{
    const auto& document = merged();

    for (const auto& [parameter, byLanguage] : document["param-labels"].items())
    {
        // bounds boxes are [x, y, width, height] in the control's own space, so the right and
        // bottom edges are x + width and y + height, checked against the descriptor's size.
        const auto& bounds = QNT0007Parameters::descriptor (std::stoul (parameter)).bounds;
        for (const auto& [language, elements] : byLanguage.items())
            for (const auto& e : elements)
            {
                SCOPED_TRACE ("param-labels " + parameter + " " + language);
                const auto box = e["bounds"].get<std::vector<float>>();
                EXPECT_GE (box[0], 0.0f);
                EXPECT_GE (box[1], 0.0f);
                EXPECT_LE (box[0] + box[2], bounds.width);
                EXPECT_LE (box[1] + box[3], bounds.height);
                EXPECT_GT (box[2], 0.0f);
            }
    }

    for (const auto& [parameter, byValue] : document["param-string-translations"].items())
        for (const auto& [value, byLanguage] : byValue.items())
            for (const auto& [language, elements] : byLanguage.items())
                for (const auto& e : elements)
                {
                    SCOPED_TRACE ("param-string-translations " + parameter + "/" + value + " " + language);
                    const auto box = e["bounds"].get<std::vector<float>>();
                    EXPECT_EQ (box[0], 0.0f);
                    EXPECT_EQ (box[1], 0.0f);
                    EXPECT_GT (box[2], 0.0f);
                    EXPECT_GT (box[3], 0.0f);
                }
}

// Paths use moves, lines, quadratics, cubics and closes, with the points each verb takes, and every
// drawing reads for both themes with all its elements.
TEST (DrawingDocument, EveryDrawingReadsInBothThemes)
{
    std::vector<std::pair<std::string, const json*>> arrays;
    collectArrays (merged(), "", arrays);
    // A lower bound on the number of arrays, so a path that finds nothing cannot pass the loops
    // below without checking anything.
    ASSERT_GT (arrays.size(), 300u);

    for (const auto& [path, elements] : arrays)
    {
        SCOPED_TRACE (path);
        for (const auto& e : *elements)
        {
            size_t points = 0;
            for (const auto& verb : e["sk_verbs"])
            {
                // Only verb values 0, 1, 2, 4 and 5 are accepted; 0 and 1 take one point, 2 takes
                // two, 4 three and 5 none. Verbs [0, 1, 4, 5] thus need 1 + 1 + 3 + 0 = 5 entries
                // in sk_pts.
                const auto v = verb.get<int>();
                ASSERT_TRUE (v == 0 || v == 1 || v == 2 || v == 4 || v == 5) << v;
                points += v == 0 || v == 1 ? 1 : v == 2 ? 2 : v == 4 ? 3 : 0;
            }
            EXPECT_EQ (e["sk_pts"].size(), points);
        }

        for (const auto* theme : {"default", "dark"})
        {
            juce::KVDrawingList list;
            // Each array must read in both themes without throwing, keep every element and give
            // each one a non-empty path; the third argument is left empty.
            ASSERT_NO_THROW (list = juce::readDrawingList (*elements, theme, {}));
            EXPECT_EQ (list.elements.size(), elements->size());
            for (const auto& element : list.elements)
                EXPECT_FALSE (element.path.isEmpty());
        }
    }
}

// In every language: the level sliders' names lie outside the reach of their handles (a handle is
// 20 points thick and centred on the value) and keep 8 points from the column's sides, and the
// reset button's text keeps 2 points inside its well (inset 1.5 where the strip's buttons touch),
// so it does not run into the quality button beside it.
TEST (DrawingDocument, LabelsKeepClearOfHandlesAndNeighbours)
{
    const auto& document = merged();
    using P = QNT0007Parameters;

    for (const unsigned slider : {P::threshold, P::outputGain})
    {
        const auto& d = P::descriptor (slider);
        // A handle reaches 10 points either side of the slider body: with bodyOffset.y 40 and body
        // height 200 the reach is 30 to 250, so a name box from 252 with height 12 passes and one
        // starting at 245 fails.
        const float reachTop = d.bodyOffset.y - 10, reachBottom = d.bodyOffset.y + d.bodySize.height + 10;

        for (const auto& [language, elements] : document["param-labels"][std::to_string (slider)].items())
            for (const auto& e : elements)
            {
                SCOPED_TRACE (std::string (d.name) + " " + language);
                const auto box = e["bounds"].get<std::vector<float>>();
                // A name may lie wholly above or wholly below the reach; touching an edge still
                // counts as clear.
                EXPECT_TRUE (box[1] + box[3] <= reachTop || box[1] >= reachBottom)
                    << "name from " << box[1] << " to " << box[1] + box[3] << ", handle from " << reachTop << " to "
                    << reachBottom;
                EXPECT_GE (box[0], 8.0f);
                EXPECT_LE (box[0] + box[2], d.bounds.width - 8.0f);
            }
    }

    const auto& reset = P::descriptor (P::resetMeters);
    // Room is the body width less 1.5 of inset and 2 of margin on each side: a body 60 wide leaves
    // 60 - 3 - 4 = 53.
    const float room = reset.bodySize.width - 2 * 1.5f - 2 * 2.0f;

    for (const auto& [value, byLanguage] : document["param-string-translations"]["19"].items())
        for (const auto& [language, elements] : byLanguage.items())
            for (const auto& e : elements)
            {
                SCOPED_TRACE ("reset " + value + " " + language);
                // Only the width is checked, with 0.01 of slack for float rounding in the stored
                // bounds.
                EXPECT_LE (e["bounds"][2].get<float>(), room + 0.01f);
            }
}
