#include "framework/editor/menus/KVXEditorMenus.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/canvas/fonts/SkShaper.h"
#include "framework/ui/text/fonts/KVXFallbackFontMgr.h"
#include "framework/ui/text/lines/KVXParagraph.h"
#include "framework/ui/text/lines/KVXShapedText.h"
#include "product/parameters/QNT0007Constants.h"
#include "ui/InstalledFontsSupport.h"
#include "ui/RasterPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The language menu's native names in their own scripts on a machine whose fontconfig knows no CJK
// font and only DejaVu Sans for Arabic: this program's fontconfig reads a configuration of its own
// with the DejaVu folder alone, and the plug-in's fallback fonts are installed where the
// installed-file resolver finds them.

using namespace corvane_ui_test;
using namespace juce;
namespace sk = corvane::sk;

namespace
{
const bool isolated = []
{
    struct Folder
    {
        File file = File::createTempFile ("fontconfig");
        ~Folder() { file.deleteRecursively(); }
    };
    static Folder folder;
    folder.file.createDirectory();
    const auto config = folder.file.getChildFile ("fonts.conf");
    config.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                            "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>" +
                            folder.file.getChildFile ("cache").getFullPathName() + "</cachedir>\n</fontconfig>\n");
    // Read when the system's font manager is made, on its first use in a test.
    setenv ("FONTCONFIG_FILE", config.getFullPathName().toRawUTF8(), 1);
    return useDataHomeForFonts (true, true);
}();

constexpr const char* cjkFamily = "Corvane Native Names CJK";
constexpr const char* arabicFamily = "Corvane Native Names Arabic";

/** A name of the language menu, as the menu has it, and the fallback font that must draw it. */
struct NativeName
{
    int language;
    const char* family;
    bool fontconfigHasIt; // DejaVu Sans has Arabic letters, no font here has CJK ones
};

const NativeName nativeNames[] = {
    {1, cjkFamily, false},   // Korean
    {2, cjkFamily, false},   // Japanese
    {8, cjkFamily, false},   // Simplified Chinese
    {9, cjkFamily, false},   // Traditional Chinese
    {7, arabicFamily, true}, // Arabic
};

std::vector<sk::SkUnichar> charactersOf (const String& text)
{
    std::vector<sk::SkUnichar> characters;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        characters.push_back (static_cast<sk::SkUnichar> (p.getAndAdvance()));
    return characters;
}

KVXFont menuFont (float size) { return KVXFont (0, 0xFF000000, 0, 0xFF111111, 0, size); }

/** The fully inked pixels of a painting, cut to their bounding box. */
struct Ink
{
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> mask;
    int count = 0;

    explicit Ink (const Raster& raster)
    {
        int right = -1, bottom = -1;
        left = raster.width, top = raster.height;
        for (int y = 0; y < raster.height; ++y)
            for (int x = 0; x < raster.width; ++x)
                if (raster.at (x, y).a >= 128)
                    left = std::min (left, x), right = std::max (right, x), top = std::min (top, y),
                    bottom = std::max (bottom, y);
        width = std::max (0, right - left + 1);
        height = std::max (0, bottom - top + 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                mask.push_back (raster.at (left + x, top + y).a >= 128);
                count += mask.back() ? 1 : 0;
            }
    }

    bool at (int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && mask[static_cast<size_t> (y * width + x)];
    }

    /** Pixels inked in one painting and not the other, both aligned on their boxes' corners and
        then moved by up to a pixel each way (sub-pixel placements round to different pixels). */
    int differences (const Ink& other) const
    {
        int fewest = count + other.count;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                int different = 0;
                for (int y = -1; y <= std::max (height, other.height); ++y)
                    for (int x = -1; x <= std::max (width, other.width); ++x)
                        different += at (x, y) != other.at (x + dx, y + dy) ? 1 : 0;
                fewest = std::min (fewest, different);
            }
        return fewest;
    }
};

TEST (KVXNativeLanguageNamesTest, FallbackAsksTheShippedFontsFirstThenTheSystem)
{
    ASSERT_TRUE (isolated);
    const auto system = sk::SkFontMgr::RefDefault();
    const auto shared = KVXFallbackFontMgr::shared();
    const auto& installed = static_cast<const KVXFallbackFontMgr&> (*shared).getFallbacks();
    ASSERT_EQ (installed.size(), 2u) << "both fallback fonts found through the installed-file resolver";
    const auto cjk = installed[0], arabic = installed[1];
    EXPECT_EQ (cjk->getFamilyName(), cjkFamily);
    EXPECT_EQ (arabic->getFamilyName(), arabicFamily);

    struct Case
    {
        const char* what;
        std::vector<sk::sk_sp<sk::SkTypeface>> fallbacks;
        sk::SkUnichar character;
        const char* expectedFamily; // nullptr: no font has it
    };
    const Case cases[] = {
        {"Hangul from the CJK font", {arabic, cjk}, 0xD55C, cjkFamily},
        {"Arabic from the Arabic font, not DejaVu", {arabic, cjk}, 0x0639, arabicFamily},
        {"Latin from the system", {arabic, cjk}, 'A', "DejaVu Sans"},
        {"Arabic from the system without fallback fonts", {}, 0x0639, "DejaVu Sans"},
        {"Han outside the names: no font", {arabic, cjk}, 0x4E00, nullptr},
        {"Hangul without fallback fonts: no font", {}, 0xD55C, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const KVXFallbackFontMgr manager (c.fallbacks, system);
        const auto found =
            manager.matchFamilyStyleCharacter ("Times", sk::SkFontStyle::Bold(), nullptr, 0, c.character);
        if (c.expectedFamily == nullptr)
        {
            EXPECT_EQ (found, nullptr);
            continue;
        }
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->getFamilyName(), c.expectedFamily);
        EXPECT_NE (found->unicharToGlyph (c.character), 0);
    }
}

TEST (KVXNativeLanguageNamesTest, EveryCharacterOfTheNamesFallsBackToTheShippedFontsBeforeFontconfig)
{
    ASSERT_TRUE (isolated);
    const auto system = sk::SkFontMgr::RefDefault();
    for (const auto& name : nativeNames)
    {
        const auto text = KVXEditorMenus::nativeLanguageName (name.language);
        SCOPED_TRACE (text);
        ASSERT_TRUE (text.isNotEmpty());
        for (const auto u : charactersOf (text))
        {
            SCOPED_TRACE (u);
            const auto fromSystem = system->matchFamilyStyleCharacter (nullptr, sk::SkFontStyle(), nullptr, 0, u);
            EXPECT_EQ (fromSystem != nullptr, name.fontconfigHasIt);

            // The shaper's fallback ("Times" bold) and the paragraphs' (the menus') both end here.
            const auto forShaping = KVXFallbackFontMgr::shared()->matchFamilyStyleCharacter (
                "Times", sk::SkFontStyle::Bold(), nullptr, 0, u);
            ASSERT_NE (forShaping, nullptr);
            EXPECT_EQ (forShaping->getFamilyName(), name.family);
            EXPECT_NE (forShaping->unicharToGlyph (u), 0);
            EXPECT_EQ (KVXParagraph::fontCollection()->defaultFallback (u, sk::SkFontStyle(), ""), forShaping);
        }
    }
}

TEST (KVXNativeLanguageNamesTest, ShapedNamesHaveARealGlyphForEveryCharacter)
{
    ASSERT_TRUE (isolated);
    for (const auto& name : nativeNames)
    {
        const auto text = KVXEditorMenus::nativeLanguageName (name.language);
        SCOPED_TRACE (text);
        KVXShapedText shaped;
        shaped.shape (text.toStdString(), menuFont (14));
        ASSERT_NE (shaped.blob, nullptr);
        size_t glyphs = 0;
        for (const auto& run : shaped.blob->runs())
        {
            ASSERT_NE (run.font.getTypeface(), nullptr);
            EXPECT_EQ (run.font.getTypeface()->getFamilyName(), name.family);
            for (const auto glyph : run.glyphs)
                EXPECT_NE (glyph, 0) << "no .notdef";
            glyphs += run.glyphs.size();
        }
        // One glyph a character; Arabic marks may merge (shadda with fatha) but never vanish all.
        const auto characters = charactersOf (text).size();
        if (std::string (name.family) == cjkFamily)
            EXPECT_EQ (glyphs, characters);
        else
            EXPECT_GE (glyphs + 2, characters);
        EXPECT_GT (shaped.bounds.width(), 0.0f);
    }
}

TEST (KVXNativeLanguageNamesTest, EveryOfferedLanguagesNameShapesWithoutMissingGlyphs)
{
    // A language added to the menu whose name neither the text font nor the fallback fonts cover
    // (the font script was not run again) shows missing-glyph boxes.
    ASSERT_TRUE (isolated);
    for (const auto language : QNT0007Constants::offeredLanguages)
    {
        const auto text = KVXEditorMenus::nativeLanguageName (language);
        SCOPED_TRACE (text);
        KVXShapedText shaped;
        shaped.shape (text.toStdString(), menuFont (14));
        ASSERT_NE (shaped.blob, nullptr);
        for (const auto& run : shaped.blob->runs())
            for (const auto glyph : run.glyphs)
                EXPECT_NE (glyph, 0);
    }
}

TEST (KVXNativeLanguageNamesTest, MenuParagraphsDrawTheNamesInTheFallbackFonts)
{
    // The look-and-feel's menu texts are paragraphs of its text cache: drawn in the fallback fonts
    // they match the shaped text's glyphs; missing-glyph boxes would not.
    ASSERT_TRUE (isolated);
    for (const auto& name : nativeNames)
    {
        const auto text = KVXEditorMenus::nativeLanguageName (name.language).toStdString();
        SCOPED_TRACE (text);
        KVXLookAndFeel::TextCache cache (1);
        const auto& paragraph = cache.get (text, menuFont (40));
        const auto fromMenu = paintRaster (
            300, 80, 1.0f,
            [&] (sk::SkCanvas& canvas) { paragraph.paint (&canvas, sk::SkRect::MakeXYWH (20, 10, 260, 60), 0, 1); });
        KVXShapedText shaped;
        shaped.shape (text, menuFont (40));
        const auto fromShaping = paintRaster (300, 80, 1.0f,
                                              [&] (sk::SkCanvas& canvas) {
                                                  shaped.draw (&canvas, {20, 55});
                                              });

        const Ink menu (fromMenu), reference (fromShaping);
        ASSERT_GT (reference.count, 200);
        EXPECT_NEAR (menu.width, reference.width, 2);
        EXPECT_NEAR (menu.height, reference.height, 2);
        // Sub-pixel placement differs only along the strokes' edges.
        EXPECT_LT (menu.differences (reference), reference.count / 3);
    }
}

TEST (KVXNativeLanguageNamesTest, ArabicNameRunsRightToLeftInJoinedForms)
{
    ASSERT_TRUE (isolated);
    const auto text = KVXEditorMenus::nativeLanguageName (7).toStdString();
    KVXShapedText word;
    word.shape (text, menuFont (14));
    ASSERT_NE (word.blob, nullptr);
    ASSERT_EQ (word.blob->runs().size(), 1u) << "one run in the Arabic fallback font";
    const auto& run = word.blob->runs()[0];

    // Visual order: clusters from the end of the text back to its start, so the first letter (alef)
    // stands right of every other glyph and the last (teh marbuta) left of them. Marks sit over
    // their letters, so positions alone do not rise glyph by glyph.
    ASSERT_FALSE (run.glyphs.empty());
    EXPECT_EQ (run.clusters.back(), 0u);
    EXPECT_EQ (run.clusters.front(), text.rfind ("\xd8\xa9"));
    for (size_t i = 1; i < run.glyphs.size(); ++i)
        EXPECT_GE (run.clusters[i - 1], run.clusters[i]) << "glyph " << i;
    for (size_t i = 0; i + 1 < run.glyphs.size(); ++i)
    {
        EXPECT_LT (run.positions[i].fX, run.positions.back().fX) << "glyph " << i;
        EXPECT_GT (run.positions[i + 1].fX, run.positions.front().fX) << "glyph " << i + 1;
    }

    // Each letter's own glyphs in the word against its glyph shaped alone (its isolated form).
    struct Case
    {
        const char* letter;
        bool joined; // alef opens the word and does not join the lam after it
    };
    const Case cases[] = {{"\xd8\xa7", false}, {"\xd9\x84", true}, {"\xd8\xb9", true}, {"\xd8\xb1", true},
                          {"\xd8\xa8", true},  {"\xd9\x8a", true}, {"\xd8\xa9", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.letter);
        const auto offset = text.find (c.letter);
        ASSERT_NE (offset, std::string::npos);
        KVXShapedText alone;
        alone.shape (c.letter, menuFont (14));
        ASSERT_NE (alone.blob, nullptr);
        ASSERT_EQ (alone.blob->runs().size(), 1u);
        ASSERT_EQ (alone.blob->runs()[0].glyphs.size(), 1u);
        const auto isolatedGlyph = alone.blob->runs()[0].glyphs[0];

        bool isolatedInWord = false;
        for (size_t i = 0; i < run.glyphs.size(); ++i)
            if (run.clusters[i] == offset)
                isolatedInWord = isolatedInWord || run.glyphs[i] == isolatedGlyph;
        EXPECT_EQ (isolatedInWord, !c.joined);
    }
}
} // namespace

namespace
{
TEST (KVXNativeLanguageNamesTest, RunTimeTextKeepsEachWordInOneFont)
{
    // Text typed or named at run time holds letters the fallback fonts have (those of the
    // language menu's names) beside letters they lack: a word drawn partly from them loses its
    // joined forms. Every word here but the menu's own names mixes the two.
    ASSERT_TRUE (isolated);
    struct Case
    {
        const char* text;
        const char* arabicFamily; // the one font of every run of Arabic letters
        size_t arabicRuns;
    };
    const Case cases[] = {
        {"\xd8\xa8\xd8\xad\xd8\xb1", "DejaVu Sans", 1},                 // "sea": beh, hah, reh
        {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", "DejaVu Sans", 1}, // "hello", first letter lacking
        {"Preset \xd8\xa8\xd8\xad\xd8\xb1 2", "DejaVu Sans", 1},        // a preset name
        // A phrase keeps one font across its words (a run each), the menu's name included.
        {"\xd8\xa8\xd8\xad\xd8\xb1 \xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9", "DejaVu Sans", 2},
        // Only letters the Arabic fallback font has: the menu's name and a word of its letters.
        {"\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9", arabicFamily, 1},
        {"\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a", arabicFamily, 1},
    };
    const auto textFamily = menuFont (14).font.refTypefaceOrDefault()->getFamilyName();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        KVXShapedText shaped;
        shaped.shape (c.text, menuFont (14));
        ASSERT_NE (shaped.blob, nullptr);
        size_t arabicRuns = 0;
        for (const auto& run : shaped.blob->runs())
        {
            ASSERT_NE (run.font.getTypeface(), nullptr);
            for (const auto glyph : run.glyphs)
                EXPECT_NE (glyph, 0) << "no .notdef";
            // The text font has no Arabic: every run of another font is one of Arabic letters.
            if (run.font.getTypeface()->getFamilyName() != textFamily)
            {
                ++arabicRuns;
                EXPECT_EQ (run.font.getTypeface()->getFamilyName(), c.arabicFamily);
            }
        }
        EXPECT_EQ (arabicRuns, c.arabicRuns);
    }

    // For a person to look at: every case at 40 points, one a line.
    if (const char* out = std::getenv ("CORVANE_TEXT_PNG"))
    {
        const int lineHeight = 60, height = lineHeight * static_cast<int> (std::size (cases));
        const auto raster = paintRaster (500, height, 1.0f,
                                         [&] (sk::SkCanvas& canvas)
                                         {
                                             float y = 45;
                                             for (const auto& c : cases)
                                             {
                                                 KVXShapedText line;
                                                 line.shape (c.text, menuFont (40));
                                                 line.draw (&canvas, {20, y});
                                                 y += lineHeight;
                                             }
                                         });
        Image image (Image::ARGB, raster.width, raster.height, true);
        for (int y = 0; y < raster.height; ++y)
            for (int x = 0; x < raster.width; ++x)
            {
                const auto p = raster.at (x, y);
                image.setPixelAt (x, y, Colour (0xff000000).interpolatedWith (Colours::white, 1.0f - p.a / 255.0f));
            }
        File (out).deleteFile();
        FileOutputStream stream{File (out)};
        PNGImageFormat().writeImageToStream (image, stream);
    }
}

TEST (KVXNativeLanguageNamesTest, TheFallbackStretchSpansTheCharactersTheTextFontLacks)
{
    // Latin letters stand for a requested font's characters, digits for those it lacks.
    const auto requested = [] (sk::SkUnichar c) { return c >= 'a' && c <= 'z'; };
    struct Case
    {
        const char* text;
        size_t offset;
        const char* stretch;
    };
    const Case cases[] = {
        {"12", 0, "12"},      {"12", 1, "12"},      {"ab12cd", 2, "12"},     {"ab12cd", 3, "12"},
        {"12 34", 3, "1234"}, {"12 a 34", 5, "34"}, {"a 12\n3 b", 2, "123"}, {"9", 0, "9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.text) + " @" + std::to_string (c.offset));
        const auto stretch = sk::fallbackStretch (c.text, std::strlen (c.text), c.offset, requested);
        EXPECT_EQ (std::string (stretch.begin(), stretch.end()), c.stretch);
    }
}
} // namespace
