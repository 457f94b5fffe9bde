/*
 * Checks the shipped factory preset file from several sides. It confirms that the copy built into
 * the binary matches the file in resources byte for byte, and that the file is already in the
 * writer's own text form. Every preset must have a well-formed unique uuid, a unique name, a real
 * note and all 22 values on their parameter's step and range. On a mono layout the reader must
 * drop the stereo-only presets, and the favourite must hold exactly the parameter defaults. Each
 * test rereads the file through shippedText, so all of them depend on the working directory.
 */
#include "framework/processor/presets/KVXFactoryPresets.h"
#include "framework/processor/presets/KVXPresetFileReader.h"
#include "framework/processor/presets/KVXPresetFileWriter.h"

#include "processor/KVXPresetTestSupport.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>
#include <string>

// The shipped factory presets: resources/KVPresets.json (tests run from the source folder) and
// the copy built into the binary.

namespace
{
// The path is resolved against the current working directory, so the result depends on where the
// test runner was started.
std::string shippedText()
{
    return fileBytes (juce::File::getCurrentWorkingDirectory().getChildFile ("resources/KVPresets.json"));
}
} // namespace

TEST (KVXPresetFileFactoryTest, EmbeddedCopyIsTheShippedFile)
{
    // Built from pointer and size rather than as a C string, so the comparison covers exactly the
    // embedded byte count.
    const std::string embedded (juce::KVXFactoryPresets::getEmbeddedText(), juce::KVXFactoryPresets::getEmbeddedSize());
    ASSERT_NE (shippedText(), "<missing>");
    EXPECT_EQ (embedded, shippedText()) << "run tools/embed after editing resources/KVPresets.json";
}

TEST (KVXPresetFileFactoryTest, ShippedFileIsInTheWritersForm)
{
    const auto text = shippedText();
    // Parsing and writing back must give the same bytes, so a hand edit in any other key order,
    // indent or line end fails here.
    EXPECT_EQ (juce::KVXPresetFileWriter::toText (nlohmann::json::parse (text)), text);
}

TEST (KVXPresetFileFactoryTest, EveryPresetIsCompleteAndValid)
{
    const auto document = nlohmann::json::parse (shippedText());
    const auto& product = document.at ("RW5M");
    // Lower-case version-4 form: the third group starts with 4 and the fourth with 8, 9, a or b.
    const std::regex uuidForm ("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> uuids;
    std::set<std::string> names;

    for (const auto& section : product.at ("sections"))
    {
        EXPECT_FALSE (section.at ("section").get<std::string>().empty());

        for (const auto& preset : section.at ("presets"))
        {
            const auto name = preset.at ("name").get<std::string>();
            SCOPED_TRACE (name);
            const auto uuid = preset.at ("uuid").get<std::string>();
            EXPECT_TRUE (std::regex_match (uuid, uuidForm));
            // insert reports false in .second when the key is already in the set, which catches
            // duplicates across all sections, not only within one.
            EXPECT_TRUE (uuids.insert (uuid).second) << "duplicate uuid";
            EXPECT_TRUE (names.insert (name).second) << "duplicate name";
            // size counts UTF-8 bytes, not characters.
            EXPECT_GE (preset.at ("note").get<std::string>().size(), 40u);

            const auto& values = preset.at ("values");
            // ASSERT ends the whole test on a wrong count, before the loop below reads the keys
            // "0" to "21" with at(), which would throw on a missing one.
            ASSERT_EQ (values.size(), 22u);

            for (unsigned i = 0; i < 22; ++i)
            {
                SCOPED_TRACE (QNT0007Parameters::descriptor (i).ids.front());
                const auto value = values.at (std::to_string (i)).get<float>();
                // quantiseParameterValue returns the value unchanged only when it already sits on
                // the parameter's step and inside its range.
                EXPECT_EQ (quantiseParameterValue (i, value), value) << "off the step or out of range";
            }

            // Loading a preset must never switch the plug-in off, listen to the key or press the
            // meter reset.
            EXPECT_EQ (values.at ("0").get<float>(), 1.0f);
            EXPECT_EQ (values.at ("12").get<float>(), 0.0f);
            EXPECT_EQ (values.at ("19").get<float>(), 0.0f);
        }
    }

    // A lower bound only; the exact counts per channel layout are checked by
    // StereoOnlyPresetsAreLeftOutOnMono.
    EXPECT_GE (uuids.size(), 8u);
    // The favourite must name exactly one of the uuids gathered above.
    EXPECT_EQ (uuids.count (product.at ("favorite").get<std::string>()), 1u);
}

TEST (KVXPresetFileFactoryTest, StereoOnlyPresetsAreLeftOutOnMono)
{
    struct Case
    {
        int channels;
        size_t presets;
    };

    // Stereo keeps 10 presets and mono keeps 8, so exactly two presets are listed for stereo only;
    // both layouts still give two sections, so neither section is emptied on mono.
    const Case cases[] = {{2, 10}, {1, 8}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channels);
        std::vector<juce::KVXPresetSection> sections;
        std::vector<juce::KVXPresetRecord> presets;
        std::vector<std::string> favorites;
        // false marks the records as factory presets; the layout has the same channel count on
        // input and output.
        juce::KVXPresetFileReader::read (shippedText(), false, {c.channels, c.channels}, sections, presets, favorites);

        EXPECT_EQ (presets.size(), c.presets);
        EXPECT_EQ (sections.size(), 2u);
        ASSERT_EQ (favorites.size(), 1u);

        for (const auto& preset : presets)
            for (const auto& value : preset.values)
                EXPECT_TRUE (value.present);
    }
}

TEST (KVXPresetFileFactoryTest, FavouriteHoldsTheProductDefaults)
{
    // The favourite's values become the parameters' defaults, so a new instance starts exactly
    // where the product's table says.
    const auto document = nlohmann::json::parse (shippedText());
    const auto favorite = document.at ("RW5M").at ("favorite").get<std::string>();
    int found = 0;

    for (const auto& section : document.at ("RW5M").at ("sections"))
    {
        for (const auto& preset : section.at ("presets"))
        {
            // Compares a JSON value with a std::string, so a uuid stored as another JSON type
            // never matches.
            if (preset.at ("uuid") != favorite)
                continue;

            ++found;

            for (unsigned i = 0; i < 22; ++i)
                EXPECT_EQ (preset.at ("values").at (std::to_string (i)).get<float>(),
                           QNT0007Parameters::descriptor (i).defaultValue)
                    << QNT0007Parameters::descriptor (i).ids.front();
        }
    }

    // Exactly one preset may carry the favourite uuid, or the defaults would be ambiguous.
    EXPECT_EQ (found, 1);
}
