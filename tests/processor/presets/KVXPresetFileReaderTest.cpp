/*
 * Drives KVXPresetFileReader::read with a table of small JSON texts, each stating whether reading
 * throws and which favourites, sections and presets it leaves behind. The texts use single quotes,
 * which quoted turns into double quotes, so the cases stay readable as C++ literals. A throwing
 * case still lists what was appended before the throw: the reader fills the output vectors as it
 * goes rather than at the end. A second test reads two files into the same vectors and checks that
 * the second appends after the first.
 */
#include "framework/processor/presets/KVXPresetFileReader.h"

#include "processor/KVXPresetTestSupport.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
using juce::KVXPresetFileReader;
using juce::KVXPresetRecord;
using juce::KVXPresetSection;

// A section as the reader must produce it: first is its index into the presets vector and count
// how many follow, so its end is first + count.
struct ExpectedSection
{
    std::string name;
    uint32_t first;
    uint32_t count;
};

struct ExpectedPreset
{
    std::string name;
    std::string note;
    std::string uuid;
    uint32_t sectionIndex;
    std::map<unsigned, float> values; // present entries (normalised); every other entry is absent
};

struct Case
{
    const char* label;
    std::string text; // ' stands for "
    // Channel layout the reader filters each preset's "channels" list against; the cases read {1,
    // 2} as mono in, stereo out.
    KVXPresetFileReader::Layout layout;
    bool throws;
    std::vector<std::string> favorites;
    std::vector<ExpectedSection> sections;
    std::vector<ExpectedPreset> presets;
};

const KVXPresetFileReader::Layout stereo{2, 2};

// Worked cases: a section of only stereo-excluded presets is dropped, and the next kept section
// still gets index 0. Sections given as an object come in key order, so 'a' precedes 'b' although
// written second. The product key "RW5M" is used whenever present; "0007" is read only in its
// absence. A non-object top level, a missing product or a non-object product gives nothing without
// throwing, while malformed JSON, comments or a non-string favourite throw with nothing read.
std::vector<Case> cases()
{
    // In the first case only numbers are taken as values: '2': true, '3': '7' and '4': null read
    // as absent, '1': -6 becomes normaliseParameter (1, -6), and '17': 50.0 becomes 0.5. For
    // channels, [] and null keep the preset on any layout, entries that are not number pairs such
    // as 'ignored' and [1] are passed over, and [true, 2.9] matches {1, 2} but not stereo. A pair
    // of strings or an object in the list throws.
    return {
        {"valid file with favourite, note, uuid and values",
         "{'RW5M': {'favorite': 'u2', 'sections': [{'section': 'S', 'presets': ["
         "{'name': 'A', 'note': 'n', 'uuid': 'u1', 'values': {'1': -6, '2': true, '3': '7', '4': null}},"
         "{'name': 'B', 'uuid': 'u2', 'values': {'17': 50.0}}]}]}}",
         stereo,
         false,
         {"u2"},
         {{"S", 0, 2}},
         {{"A", "n", "u1", 0, {{1, normaliseParameter (1, -6.0f)}}}, {"B", "", "u2", 0, {{17, 0.5f}}}}},

        {"a preset without a name ends the file; earlier presets stay, their section is not added",
         "{'RW5M': {'sections': [{'section': 'S', 'presets': [{'name': 'A'}, {'note': 'x'}, {'name': 'C'}]}]}}",
         stereo,
         true,
         {},
         {},
         {{"A", "", "", 0, {}}}},

        {"a null name counts as missing",
         "{'RW5M': {'sections': [{'presets': [{'name': null}]}]}}",
         stereo,
         true,
         {},
         {},
         {}},

        {"legacy key only is read as the product's presets",
         "{'0007': {'favorite': 'L', 'sections': [{'section': 'Old', 'presets': [{'name': 'L', 'uuid': 'L'}]}]}}",
         stereo,
         false,
         {"L"},
         {{"Old", 0, 1}},
         {{"L", "", "L", 0, {}}}},

        {"the product key wins over the legacy key",
         "{'0007': {'sections': [{'presets': [{'name': 'old'}]}]}, 'RW5M': {'sections': [{'presets': [{'name': "
         "'new'}]}]}}",
         stereo,
         false,
         {},
         {{"", 0, 1}},
         {{"new", "", "", 0, {}}}},

        {"channels keep a preset only on a listed layout; an emptied section is dropped without using an index",
         "{'RW5M': {'sections': ["
         "{'section': 'Mono', 'presets': [{'name': 'M', 'channels': [[1, 1], [1, 2]]}]},"
         "{'section': 'Any', 'presets': [{'name': 'E', 'channels': []}, {'name': 'N', 'channels': null},"
         "{'name': 'S', 'channels': [[2, 2], 'ignored', [1]]}, {'name': 'T', 'channels': [[true, 2.9]]}]}]}}",
         stereo,
         false,
         {},
         {{"Any", 0, 3}},
         {{"E", "", "", 0, {}}, {"N", "", "", 0, {}}, {"S", "", "", 0, {}}}},

        {"the same channels on mono in, stereo out",
         "{'RW5M': {'sections': [{'presets': ["
         "{'name': 'M', 'channels': [[1, 1], [1, 2]]}, {'name': 'T', 'channels': [[true, 2.9]]}]}]}}",
         {1, 2},
         false,
         {},
         {{"", 0, 2}},
         {{"M", "", "", 0, {}}, {"T", "", "", 0, {}}}},

        {"a channel pair of strings throws",
         "{'RW5M': {'sections': [{'presets': [{'name': 'A', 'channels': [['2', '2']]}]}]}}",
         stereo,
         true,
         {},
         {},
         {}},

        {"a channel pair given as an object throws",
         "{'RW5M': {'sections': [{'presets': [{'name': 'A', 'channels': [{'a': 2, 'b': 2}]}]}]}}",
         stereo,
         true,
         {},
         {},
         {}},

        {"sections given as an object are read in key order, a missing title reads empty",
         "{'RW5M': {'sections': {'b': {'section': 'Second', 'presets': [{'name': 'B'}]}, 'a': {'presets': {'x': "
         "{'name': 'A'}}}}}}",
         stereo,
         false,
         {},
         {{"", 0, 1}, {"Second", 1, 1}},
         {{"A", "", "", 0, {}}, {"B", "", "", 1, {}}}},

        {"a value beyond the range stays beyond 1; a value a logarithmic parameter cannot take is absent",
         "{'RW5M': {'sections': [{'presets': [{'name': 'A', 'values': {'3': 250, '5': 0, '6': -1, '15': 0.0, '21': "
         "1e300}}]}]}}",
         stereo,
         false,
         {},
         {{"", 0, 1}},
         {{"A", "", "", 0, {{3, 1.25f}}}}},

        {"null note and uuid read as absent, an empty favourite as none",
         "{'RW5M': {'favorite': {}, 'sections': [{'presets': [{'name': 'A', 'note': null, 'uuid': null}]}]}}",
         stereo,
         false,
         {},
         {{"", 0, 1}},
         {{"A", "", "", 0, {}}}},

        {"a favourite that is not a string loses the whole file",
         "{'RW5M': {'favorite': 5, 'sections': [{'presets': [{'name': 'A'}]}]}}",
         stereo,
         true,
         {},
         {},
         {}},

        {"a section that is not an object throws",
         "{'RW5M': {'sections': [{'presets': [{'name': 'A'}]}, 3]}}",
         stereo,
         true,
         {},
         {{"", 0, 1}},
         {{"A", "", "", 0, {}}}},

        {"malformed JSON throws before anything is read", "{'RW5M': {'sections': [", stereo, true, {}, {}, {}},
        {"comments are not JSON", "// c\n{'RW5M': {}}", stereo, true, {}, {}, {}},
        {"a top level that is not an object contributes nothing", "[{'RW5M': {}}]", stereo, false, {}, {}, {}},
        {"no product object contributes nothing", "{'other': {'sections': []}}", stereo, false, {}, {}, {}},
        {"a product object that is not an object contributes nothing", "{'RW5M': [1]}", stereo, false, {}, {}, {}},
    };
}
} // namespace

// Every call passes true, so each section and record must come back marked as user data.
TEST (KVXPresetFileReaderTest, ReadsTableOfSmallFiles)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.label);
        std::vector<KVXPresetSection> sections;
        std::vector<KVXPresetRecord> presets;
        std::vector<std::string> favorites;
        // The single-quoted text is turned into JSON and then into a juce::String from its UTF-8
        // bytes.
        const auto text = juce::String::fromUTF8 (quoted (c.text).c_str());

        // The same call sits under both macros; the outputs are compared afterwards whether or not
        // it threw, which is how partial reads are pinned down.
        if (c.throws)
            EXPECT_ANY_THROW (KVXPresetFileReader::read (text, true, c.layout, sections, presets, favorites));
        else
            EXPECT_NO_THROW (KVXPresetFileReader::read (text, true, c.layout, sections, presets, favorites));

        EXPECT_EQ (favorites, c.favorites);
        // ASSERT ends the whole test, so one wrong section count skips every later case too; it
        // keeps the index loop from reading past either vector.
        ASSERT_EQ (sections.size(), c.sections.size());

        for (size_t i = 0; i < sections.size(); ++i)
        {
            SCOPED_TRACE ("section " + std::to_string (i));
            EXPECT_EQ (sections[i].name.toStdString(), c.sections[i].name);
            EXPECT_EQ (sections[i].firstPreset, c.sections[i].first);
            EXPECT_EQ (sections[i].presetCount, c.sections[i].count);
            // endPreset is one past the section's last preset, e.g. first 1 and count 2 give 3.
            EXPECT_EQ (sections[i].endPreset, c.sections[i].first + c.sections[i].count);
            EXPECT_EQ (sections[i].isUser, 1u);
            // Sections always come back collapsed.
            EXPECT_FALSE (sections[i].expanded);
        }

        ASSERT_EQ (presets.size(), c.presets.size());

        for (size_t i = 0; i < presets.size(); ++i)
        {
            SCOPED_TRACE ("preset " + std::to_string (i));
            const auto& expected = c.presets[i];
            EXPECT_EQ (presets[i].name.toStdString(), expected.name);
            EXPECT_EQ (presets[i].note.toStdString(), expected.note);
            EXPECT_EQ (presets[i].uuid.toStdString(), expected.uuid);
            EXPECT_EQ (presets[i].sectionIndex, expected.sectionIndex);
            EXPECT_EQ (presets[i].isUser, 1u);
            // Every record holds all 22 entries whether or not the file gave them.
            ASSERT_EQ (presets[i].values.size(), 22u);

            for (unsigned v = 0; v < 22; ++v)
            {
                SCOPED_TRACE ("value " + std::to_string (v));
                const auto found = expected.values.find (v);
                // An absent entry must equal a default-constructed KVXPresetValue; a present one
                // carries the expected normalised value with its flag set.
                const juce::KVXPresetValue want =
                    found != expected.values.end() ? juce::KVXPresetValue{found->second, true} : juce::KVXPresetValue{};
                EXPECT_EQ (presets[i].values[v], want); // exact: the same single-precision formula
            }
        }
    }
}

// Shows that read appends: section offsets count the presets already in the vector, sectionIndex
// counts earlier sections, favourites gather in read order, and the kind flag follows each call.
TEST (KVXPresetFileReaderTest, AppendsAfterEarlierFilesAndMarksTheKind)
{
    std::vector<KVXPresetSection> sections;
    std::vector<KVXPresetRecord> presets;
    std::vector<std::string> favorites;
    const auto user =
        quoted ("{'RW5M': {'favorite': 'f1', 'sections': [{'section': 'U', 'presets': [{'name': 'a'}]}]}}");
    const auto factory = quoted (
        "{'RW5M': {'favorite': 'f2', 'sections': [{'section': 'F', 'presets': [{'name': 'b'}, {'name': 'c'}]}]}}");

    KVXPresetFileReader::read (user, true, stereo, sections, presets, favorites);
    KVXPresetFileReader::read (factory, false, stereo, sections, presets, favorites);

    EXPECT_EQ (favorites, (std::vector<std::string>{"f1", "f2"}));
    ASSERT_EQ (sections.size(), 2u);
    // The user file left one preset, so the factory section starts at 1 and, after b and c, ends
    // at 3.
    EXPECT_EQ (sections[1].firstPreset, 1u);
    EXPECT_EQ (sections[1].endPreset, 3u);
    EXPECT_EQ (sections[1].isUser, 0u);
    ASSERT_EQ (presets.size(), 3u);
    EXPECT_EQ (presets[2].sectionIndex, 1u);
    EXPECT_EQ (presets[0].isUser, 1u);
    EXPECT_EQ (presets[2].isUser, 0u);
}
