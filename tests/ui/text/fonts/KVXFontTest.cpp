/*
 * Tests KVXFont: which typeface each font id resolves to and at which variation coordinates, and
 * that the typeface for an id is made once and shared. The tests also cover how a KVXFont stores
 * its values and sets up its SkFont, and how per-font variation axes make a new typeface only when
 * the face has the tag. Further tests check the characters the embedded fonts map, the effect of
 * OpenType features and of weight on shaped advances, and that the embedded bytes equal the font
 * files in the working directory. The installed fonts come from the data-home setup run once when
 * the program starts, which the first test asserts.
 */
#include "framework/ui/text/fonts/KVXFont.h"
#include "framework/ui/text/drawings/KVResources.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/TextTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace corvane::sk;
using namespace corvane_ui_test;
using juce::KVXFont;

namespace
{
// Runs during static initialisation, before any test. A false result only fails the test that
// asserts it.
const bool fontsInstalled = useDataHomeForFonts (true);

std::map<SkFourByteTag, float> coordinatesOf (const SkTypeface& typeface)
{
    // Room for 16 axes. The call returns the face's axis count, 0 for a static font or a negative
    // number on failure, and both of the last two leave the map empty.
    std::vector<SkFontArguments::VariationPosition::Coordinate> axes (16);
    const int count = typeface.getVariationDesignPosition (axes.data(), int (axes.size()));
    std::map<SkFourByteTag, float> result;
    for (int i = 0; i < count; ++i)
        result[axes[size_t (i)].axis] = axes[size_t (i)].value;
    return result;
}

// The family name and the full set of design coordinates a font id must resolve to.
struct SourceCase
{
    int fontId;
    const char* family;
    std::map<SkFourByteTag, float> coordinates; // every axis of the face; empty for a static font
};

TEST (KVXFontTest, EachIdTakesItsSourceAtItsDesignCoordinates)
{
    ASSERT_TRUE (fontsInstalled);
    const auto roboto = [] (float wght, float wdth, float slnt)
    {
        return std::map<SkFourByteTag, float>{
            {tag ("opsz"), 14}, {tag ("wght"), wght}, {tag ("wdth"), wdth}, {tag ("slnt"), slnt}};
    };
    // Ids 20 and -1 resolve like id 0: the same family and the same coordinates. Ids 3 to 5 share
    // a static face, and id 10 is Roboto Flex at its own coordinates.
    const SourceCase cases[] = {
        {0, "Roboto Flex", roboto (600, 90, 0)},
        {1, "Roboto Flex", roboto (500, 90, -10)},
        {2, "Roboto Flex", roboto (800, 100, 0)},
        {3, "Qnt Numbers Compressed", {}},
        {4, "Qnt Numbers Compressed", {}},
        {5, "Qnt Numbers Compressed", {}},
        {6, "Corvane Plugin Symbols", {}},
        {7, "Roboto Flex", roboto (800, 60, 0)},
        {8, "Roboto Flex", roboto (800, 50, 0)},
        {9, "Roboto Flex", roboto (500, 50, -10)},
        {10, "Roboto Flex", roboto (550, 80, 0)},
        {11, "Roboto Flex", roboto (700, 50, 0)},
        {12, "Corvane Custom", {{tag ("wght"), 400}}},
        {13, "Inter", {{tag ("wght"), 400}, {tag ("slnt"), 0}}},
        {20, "Roboto Flex", roboto (600, 90, 0)},
        {-1, "Roboto Flex", roboto (600, 90, 0)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fontId);
        const auto typeface = KVXFont::getTypeface (c.fontId);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getFamilyName(), c.family);
        EXPECT_EQ (coordinatesOf (*typeface), c.coordinates);
        // Made once: every request of an id hands out the same typeface.
        EXPECT_EQ (KVXFont::getTypeface (c.fontId), typeface);
    }

    // Ids that name the same source share one typeface object. Id 10 has the same family as id 0
    // but other coordinates, so it gets its own typeface.
    EXPECT_EQ (KVXFont::getTypeface (3), KVXFont::getTypeface (5));
    EXPECT_EQ (KVXFont::getTypeface (20), KVXFont::getTypeface (0));
    EXPECT_NE (KVXFont::getTypeface (10), KVXFont::getTypeface (0));
}

TEST (KVXFontTest, FontKeepsItsValuesAndIsSetUpForSubpixelText)
{
    // Arguments in order: id, text colour, alignment, outline colour, outline width and size.
    const KVXFont font (20, 0xFF123456, 2, 0xFF654321, 3, 17.5f);
    EXPECT_EQ (font.fontId, 20); // the id 0 typeface, but not id 0 when shaping
    EXPECT_EQ (font.textColour, 0xFF123456u);
    EXPECT_EQ (font.alignment, 2);
    EXPECT_EQ (font.outlineColour, 0xFF654321u);
    EXPECT_EQ (font.outlineWidth, 3);
    EXPECT_EQ (font.size, 17.5f);
    EXPECT_EQ (font.font.getTypeface(), KVXFont::getTypeface (0).get());
    EXPECT_EQ (font.font.getSize(), 17.5f);
    // The SkFont is set up for subpixel antialiased, unhinted text with subpixel positioning.
    EXPECT_EQ (font.font.getEdging(), SkFont::Edging::kSubpixelAntiAlias);
    EXPECT_EQ (font.font.getHinting(), SkFontHinting::kNone);
    EXPECT_TRUE (font.font.isSubpixel());
}

TEST (KVXFontTest, VariationAxesWithATagTheFaceHasAreAppliedOthersIgnored)
{
    struct Case
    {
        const char* name;
        int fontId;
        std::vector<KVXFont::Coordinate> axes;
        bool sameTypeface;
        std::map<SkFourByteTag, float> expected; // the axes that must have moved
    };
    // A tag of 0, or a tag the face lacks, leaves the id's shared typeface in place. A known tag
    // makes a new typeface with only that axis moved: id 0 keeps wdth 90 when wght is set, and id
    // 2 keeps wght 800 when wdth becomes 40. A static font ignores every axis.
    const Case cases[] = {
        {"no axes", 0, {}, true, {}},
        {"empty tag (a descriptor's label font)", 0, {{0, 0}}, true, {}},
        {"tag the face lacks", 0, {{tag ("XOPQ"), 50}}, true, {}},
        {"weight on the text font", 0, {{tag ("wght"), 300}}, false, {{tag ("wght"), 300}, {tag ("wdth"), 90}}},
        {"empty tag beside a known one",
         2,
         {{0, 5}, {tag ("wdth"), 40}},
         false,
         {{tag ("wght"), 800}, {tag ("wdth"), 40}}},
        {"weight on the custom font", 12, {{tag ("wght"), 900}}, false, {{tag ("wght"), 900}}},
        {"static font", 4, {{tag ("wght"), 900}}, true, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const KVXFont font (c.fontId, 0xFF000000, 0, 0xFF111111, 0, 14, c.axes);
        ASSERT_NE (font.font.getTypeface(), nullptr);
        EXPECT_EQ (font.font.getTypeface() == KVXFont::getTypeface (c.fontId).get(), c.sameTypeface);
        const auto coordinates = coordinatesOf (*font.font.getTypeface());
        // Only the listed axes are checked, and at() throws if the face has no such axis.
        for (const auto& [axis, value] : c.expected)
            EXPECT_EQ (coordinates.at (axis), value);
    }
}

TEST (KVXFontTest, FamilyNamesAreInIdOrder)
{
    // The names are indexed by font id.
    const auto& names = KVXFont::familyNames();
    EXPECT_STREQ (names[0], "KVXTextRegular");
    EXPECT_STREQ (names[5], "KVXNumbersNarrow");
    EXPECT_STREQ (names[12], "KVXCustomEmbed");
    EXPECT_STREQ (names[13], "KVXTextVariable");
}

// --- The generated fonts ---------------------------------------------------------------------

std::vector<SkUnichar> range (SkUnichar first, SkUnichar last)
{
    // Every code point from first to last, both included; first greater than last gives an empty
    // list.
    std::vector<SkUnichar> result;
    for (SkUnichar c = first; c <= last; ++c)
        result.push_back (c);
    return result;
}

std::vector<SkUnichar> joined (std::initializer_list<std::vector<SkUnichar>> parts)
{
    // Concatenates the parts in the order given.
    std::vector<SkUnichar> result;
    for (const auto& part : parts)
        result.insert (result.end(), part.begin(), part.end());
    return result;
}

std::vector<SkUnichar> chars (const std::u32string& text) { return {text.begin(), text.end()}; }

TEST (KVXFontTest, EmbeddedFontsMapTheCharactersTheEditorUses)
{
    struct Case
    {
        int fontId;
        std::vector<SkUnichar> mapped;
        bool exactly; // nothing else in the Basic Multilingual Plane is mapped
    };
    const Case cases[] = {
        {3,
         joined ({chars (U" +"), range (0x2D, 0x3A), chars (U"ABCDEFGIKLMNOPRSTUXabdefikmnoptux"),
                  chars (U"\u00b0\u2009\u2206\u266d\u266f\u2714"), chars (U"\ue100\ue104"), range (0xE110, 0xE115),
                  range (0xE118, 0xE121), range (0xE202, 0xE204), chars (U"\ue207\ue208\ue236\ue237\ue238\ue23a\ue23b"),
                  range (0xE800, 0xE80D), chars (U"\ue906\ue907\ue946"), range (0xEB00, 0xEB06),
                  range (0xEC00, 0xEC06)}),
         false},
        {6, joined ({range (0x41, 0x47), chars (U"a")}), true},
        {12,
         joined ({chars (U" ,.:;"), range (0x41, 0x5A), chars (U"\u0132\u201a"), range (0x201C, 0x201E),
                  range (0x2190, 0x2193)}),
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fontId);
        const auto typeface = KVXFont::getTypeface (c.fontId);
        ASSERT_NE (typeface, nullptr);
        // Glyph 0 means the character is unmapped.
        for (const auto character : c.mapped)
            EXPECT_NE (typeface->unicharToGlyph (character), 0) << std::hex << "U+" << character;

        if (c.exactly)
        {
            // The count over 1..0xFFFF must equal the list's length, so an exact list must have no
            // duplicates and must leave out nothing the font maps. Font 3 is checked only for what
            // it does map.
            int mappedCount = 0;
            for (SkUnichar character = 1; character < 0x10000; ++character)
                mappedCount += typeface->unicharToGlyph (character) != 0 ? 1 : 0;
            EXPECT_EQ (mappedCount, int (c.mapped.size()));
        }
    }
}

float advanceOf (const char* text, const SkFont& font, const std::vector<SkShaper::Feature>& features)
{
    // Sums the horizontal advances of all runs in the shaped line.
    const auto shaped = shapeLine (text, font, features);
    float advance = 0;
    for (const auto& run : shaped.runs)
        advance += run.advance.fX;
    return advance;
}

TEST (KVXFontTest, NumbersFontFeaturesChangeDigitsAndPairs)
{
    const SkFont font (KVXFont::getTypeface (4), 20);
    // Each feature spans text positions 0 to 1000, which covers every test string; 1 turns it on
    // and 0 off.
    const auto on = [] (const char (&t)[5]) { return SkShaper::Feature{tag (t), 1, 0, 1000}; };
    const auto off = [] (const char (&t)[5]) { return SkShaper::Feature{tag (t), 0, 0, 1000}; };

    // Default digits are proportional; 'tnum' makes them one width; 'ss01' narrows them.
    EXPECT_NE (advanceOf ("1111", font, {}), advanceOf ("0000", font, {}));
    EXPECT_FLOAT_EQ (advanceOf ("1111", font, {on ("tnum")}), advanceOf ("0000", font, {on ("tnum")}));
    // The 'ss01' digits must be more than 20 % narrower than the tabular ones.
    EXPECT_LT (advanceOf ("0000", font, {on ("ss01")}), 0.8f * advanceOf ("0000", font, {on ("tnum")}));
    // 'kern' closes "P." (HarfBuzz applies it unless it is turned off).
    EXPECT_LT (advanceOf ("P.", font, {on ("kern")}), advanceOf ("P.", font, {off ("kern")}) - 1.0f);
}

TEST (KVXFontTest, CustomFontVariesWithWeight)
{
    // The same text at size 40 must be more than 5 units wider at weight 900 than at weight 300.
    const KVXFont light (12, 0xFF000000, 0, 0xFF111111, 0, 40, {{tag ("wght"), 300}});
    const KVXFont black (12, 0xFF000000, 0, 0xFF111111, 0, 40, {{tag ("wght"), 900}});
    EXPECT_GT (advanceOf ("HAMBURG", black.font, {}), advanceOf ("HAMBURG", light.font, {}) + 5.0f);
}

TEST (KVXFontTest, EmbeddedBytesAreTheCommittedFontFiles)
{
    struct Case
    {
        const char* file;
        const unsigned char* bytes;
        size_t size;
    };
    const Case cases[] = {
        {"resources/fonts/QntNumbersCompressed.ttf", KVResources::QntNumbersCompressed_ttf,
         KVResources::QntNumbersCompressed_ttfSize},
        {"resources/fonts/PluginSymbols.otf", KVResources::PluginSymbols_otf, KVResources::PluginSymbols_otfSize},
        {"resources/fonts/CustomEmbedFont.ttf", KVResources::CustomEmbedFont_ttf, KVResources::CustomEmbedFont_ttfSize},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        juce::MemoryBlock file;
        // The files are resolved against the working directory, so the test passes only when it
        // runs from the folder that holds resources/fonts.
        ASSERT_TRUE (juce::File::getCurrentWorkingDirectory().getChildFile (c.file).loadFileAsData (file));
        EXPECT_TRUE (file.matches (c.bytes, c.size));
    }
}
} // namespace
