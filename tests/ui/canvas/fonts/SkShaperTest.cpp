/*
 * Checks the shaper adapter against HarfBuzz shaping the same font file directly, and checks its
 * run handler protocol, font fallback, run iterators, bidi run order and concurrent use. shapeLine
 * drives the adapter into a CollectingHandler. harfBuzzShapeFile reads the font bytes and feature
 * ranges into harfBuzzShape for the reference glyphs. shapeCases is shared by the HarfBuzz
 * comparison and the two-thread test, so both cover the same fonts, variations and features.
 */
#include "ui/TextTestSupport.h"

#include <gtest/gtest.h>

#include <hb.h>

#include <thread>

using namespace corvane::sk;
using namespace corvane_ui_test;

namespace
{
using Coordinates = std::vector<SkFontArguments::VariationPosition::Coordinate>;

// The reference shaping of the font file as HarfBuzz reads it, with the adapter's features.
std::vector<ReferenceGlyph> harfBuzzShapeFile (const char* path, const Coordinates& coordinates,
                                               const std::vector<SkShaper::Feature>& features, const std::string& text,
                                               float size)
{
    // The blob's data is copied into a string before the blob is destroyed; harfBuzzShape then
    // builds its own read-only blob over that string.
    hb_blob_t* blob = hb_blob_create_from_file (path);
    unsigned length = 0;
    const char* data = hb_blob_get_data (blob, &length);
    const std::string bytes (data, length);
    hb_blob_destroy (blob);
    std::vector<hb_feature_t> hbFeatures;
    for (const auto& f : features)
        hbFeatures.push_back ({f.tag, f.value, unsigned (f.start), unsigned (f.end)});
    return harfBuzzShape (bytes, coordinates, hbFeatures, text, size);
}

struct ShapeCase
{
    std::string name;
    const char* path;
    Coordinates coordinates;
    std::vector<SkShaper::Feature> features;
    std::string text;
    bool rightToLeft;
};

const std::vector<ShapeCase>& shapeCases()
{
    // The tnum case limits the feature to bytes 0–2, so only the first two digits get tabular
    // forms; the ss01 range of 100 bytes covers all ten digits.
    static const std::vector<ShapeCase> cases{
        {"Latin, default instance", kRobotoFlex, {}, {}, "Limiter Gain", false},
        {"Latin, wght 700 wdth 60", kRobotoFlex, {{tag ("wght"), 700}, {tag ("wdth"), 60}}, {}, "Release 12 ms", false},
        {"digits, slanted",
         kRobotoFlex,
         {{tag ("wght"), 500}, {tag ("slnt"), -10}},
         {{tag ("kern"), 1, 0, 1000}},
         "-12.5 dB",
         false},
        {"digits, tnum over the first two bytes only", kInter, {}, {{tag ("tnum"), 1, 0, 2}}, "1111.17", false},
        {"digits, ss01", kInter, {{tag ("wght"), 600}}, {{tag ("ss01"), 1, 0, 100}}, "0123456789", false},
        {"Hebrew", kNotoHebrew, {}, {}, "שלום עולם", true},
        {"Arabic, joined", kNotoArabic, {}, {}, "مرحبا بالعالم", true},
    };
    return cases;
}

void expectEqualsHarfBuzz (const ShapeCase& c, const CollectingHandler& shaped, float size)
{
    const auto reference = harfBuzzShapeFile (c.path, c.coordinates, c.features, c.text, size);
    // Every case is one font and one direction, so the adapter must deliver a single run for the
    // whole text.
    ASSERT_EQ (shaped.runs.size(), 1u);
    const CollectedRun& run = shaped.runs[0];
    EXPECT_EQ (run.level, c.rightToLeft ? 1 : 0);
    ASSERT_EQ (run.glyphs.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (run.glyphs[i], reference[i].id);
        // Positions are compared as written into the buffer. The pen is reset by beginLine, so the
        // first run starts at x = 0 like the HarfBuzz reference.
        EXPECT_FLOAT_EQ (run.positions[i].fX, reference[i].position.fX);
        EXPECT_FLOAT_EQ (run.positions[i].fY, reference[i].position.fY);
    }
    // Visual order: clusters (byte offsets) fall from left to right in a right-to-left run.
    ASSERT_GE (run.clusters.size(), 2u);
    // In a right-to-left run the first glyph maps to the highest byte offset, so front > back
    // holds exactly when rightToLeft is set.
    EXPECT_EQ (run.clusters.front() > run.clusters.back(), c.rightToLeft);
}

TEST (SkShaperTest, GlyphsAndPositionsEqualHarfBuzzsOwnShaping)
{
    for (const auto& c : shapeCases())
    {
        SCOPED_TRACE (c.name);
        for (float size : {9.0f, 14.0f, 37.5f})
        {
            SCOPED_TRACE (size);
            const SkFont font (typefaceAt (c.path, c.coordinates), size);
            ASSERT_NE (font.getTypeface(), nullptr);
            // Purging before each size makes every shaping start from empty caches rather than
            // reuse the previous size's state.
            SkShaper::PurgeCaches();
            expectEqualsHarfBuzz (c, shapeLine (c.text, font, c.features), size);
        }
    }
}

TEST (SkShaperTest, RunHandlerCallsComeInSkiasOrder)
{
    struct Case
    {
        std::string text;
        int runs;
    };
    // "A✔B" needs a fallback font for the tick: three runs.
    for (const Case& c : std::vector<Case>{{"", 0}, {"Gain", 1}, {"A\u2714B", 3}})
    {
        SCOPED_TRACE (c.text);
        const auto handler = shapeLine (c.text, SkFont (typefaceAt (kRobotoFlex), 14));
        // For three runs the expected list is beginLine, runInfo × 3, commitRunInfo,
        // runBuffer/commitRunBuffer × 3, commitLine. The empty text still gets beginLine,
        // commitRunInfo and commitLine.
        std::vector<std::string> expected{"beginLine"};
        for (int i = 0; i < c.runs; ++i)
            expected.push_back ("runInfo");
        expected.push_back ("commitRunInfo");
        for (int i = 0; i < c.runs; ++i)
            expected.insert (expected.end(), {"runBuffer", "commitRunBuffer"});
        expected.push_back ("commitLine");
        EXPECT_EQ (handler.calls, expected);
    }
}

TEST (SkShaperTest, MissingCharacterIsTakenFromAFallbackThatHasIt)
{
    const auto roboto = typefaceAt (kRobotoFlex);
    ASSERT_EQ (roboto->unicharToGlyph (0x2714), 0) << "the test needs a character Roboto Flex lacks";
    const auto handler = shapeLine ("A\u2714B", SkFont (roboto, 14));
    ASSERT_EQ (handler.runs.size(), 3u);
    EXPECT_EQ (handler.runs[0].font.getTypeface(), roboto.get());
    EXPECT_EQ (handler.runs[2].font.getTypeface(), roboto.get());
    const CollectedRun& tick = handler.runs[1];
    ASSERT_NE (tick.font.getTypeface(), nullptr);
    EXPECT_NE (tick.font.getTypeface(), roboto.get());
    ASSERT_EQ (tick.glyphs.size(), 1u);
    EXPECT_NE (tick.glyphs[0], 0) << "the fallback has a real glyph, not .notdef";
    EXPECT_EQ (tick.glyphs[0], tick.font.getTypeface()->unicharToGlyph (0x2714));
    EXPECT_EQ (tick.font.getSize(), 14);
    // U+2714 takes three UTF-8 bytes after the single byte of 'A', so the tick run covers bytes 1
    // to 4.
    EXPECT_EQ (tick.utf8Begin, 1u);
    EXPECT_EQ (tick.utf8End, 4u);
    // The runs follow each other along the line.
    EXPECT_FLOAT_EQ (handler.runs[1].positions[0].fX, handler.runs[0].advance.fX);

    // The plain shape() falls back through the shaper's own manager, and not without one.
    CollectingHandler withManager, without;
    // 5 is the byte length: 1 + 3 + 1. The single-font shape() call can fall back only through a
    // font manager passed to Make.
    SkShaper::Make (SkFontMgr::RefDefault())->shape ("A\u2714B", 5, SkFont (roboto, 14), true, 5000, &withManager);
    SkShaper::Make()->shape ("A\u2714B", 5, SkFont (roboto, 14), true, 5000, &without);
    ASSERT_EQ (withManager.runs.size(), 3u);
    EXPECT_EQ (withManager.runs[1].glyphs, tick.glyphs);
    ASSERT_EQ (without.runs.size(), 1u);
    // Without a manager there is no fallback, so the tick stays in Roboto Flex's one run as glyph
    // 0.
    EXPECT_EQ (without.runs[0].glyphs[1], 0);
}

TEST (SkShaperTest, IteratorsCoverTheTextWithTheirDefaults)
{
    // The tests run without setlocale, so the process's language is the C locale's: "en".
    const std::string text = "-12.5 dB";
    auto language = SkShaper::MakeStdLanguageRunIterator (text.c_str(), text.size());
    language->consume();
    EXPECT_STREQ (language->currentLanguage(), "en");
    // The language iterator yields a single run ending at the text's 8th byte.
    EXPECT_EQ (language->endOfCurrentRun(), text.size());
    EXPECT_TRUE (language->atEnd());

    struct Case
    {
        std::string text;
        std::vector<std::pair<size_t, SkFourByteTag>> runs; // end, script
    };
    // In "-12.5" every character is common, so the default Zyyy applies. In "12 dB" the digits
    // take Latn from the letters. In the last text, "dB " ends at byte 3, and the two 2-byte
    // Hebrew letters, the space and the '3' run to byte 9 as Hebr.
    const std::vector<Case> cases{
        {"-12.5", {{5, tag ("Zyyy")}}},
        {"12 dB", {{5, tag ("Latn")}}},
        {"dB \u05E9\u05DC 3", {{3, tag ("Latn")}, {9, tag ("Hebr")}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto script = SkShaper::MakeScriptRunIterator (c.text.c_str(), c.text.size(), tag ("Zyyy"));
        std::vector<std::pair<size_t, SkFourByteTag>> runs;
        // The do-while consumes at least once and records each run's end and script until the
        // iterator reports the end.
        do
        {
            script->consume();
            runs.emplace_back (script->endOfCurrentRun(), script->currentScript());
        } while (!script->atEnd());
        EXPECT_EQ (runs, c.runs);
    }
}

TEST (SkShaperTest, TimesBoldResolvesToFontconfigsBestMatch)
{
    const auto times = SkFontMgr::RefDefault()->matchFamilyStyle ("Times", SkFontStyle::Bold());
    ASSERT_NE (times, nullptr);
    EXPECT_NE (times->unicharToGlyph ('A'), 0);
    // Fontconfig's best match for Times bold must have a glyph for 'A' and a weight of at least
    // semibold (600).
    EXPECT_GE (times->fontStyle().weight(), SkFontStyle::kSemiBold_Weight);
}

TEST (SkShaperTest, MixedDirectionsRunInVisualOrder)
{
    struct Case
    {
        std::string name;
        std::string text;
        std::vector<size_t> visualRunStarts; // byte offsets of the runs, left to right
        std::vector<uint8_t> levels;
    };
    // Noto Sans Hebrew has no Latin letters, so "abc" is a fallback run of its own. In the first
    // text the space after the Hebrew word sits between right-to-left letters and digits and
    // joins the Hebrew (level 1); the digits get level 2 and stand left of it.
    const std::vector<Case> cases{
        {"left-to-right paragraph", "abc \u05E9\u05DC\u05D5\u05DD 123", {0, 3, 13, 4}, {0, 0, 2, 1}},
        {"right-to-left paragraph from its first strong character", "\u05E9\u05DC\u05D5\u05DD abc", {9, 0}, {2, 1}},
    };
    const auto hebrew = typefaceAt (kNotoHebrew);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto handler = shapeLine (c.text, SkFont (hebrew, 14));
        std::vector<size_t> starts;
        std::vector<uint8_t> levels;
        for (const auto& run : handler.runs)
            starts.push_back (run.utf8Begin), levels.push_back (run.level);
        EXPECT_EQ (starts, c.visualRunStarts);
        EXPECT_EQ (levels, c.levels);
    }
}

TEST (SkShaperTest, ShapingFromTwoThreadsAtOnceGivesTheSameGlyphs)
{
    std::vector<std::pair<SkFont, const ShapeCase*>> work;
    for (const auto& c : shapeCases())
        work.emplace_back (SkFont (typefaceAt (c.path, c.coordinates), 14), &c);
    std::vector<CollectingHandler> expected;
    // The reference results are shaped on one thread before any concurrency starts.
    for (const auto& [font, c] : work)
        expected.push_back (shapeLine (c->text, font, c->features));

    std::atomic<int> mismatches{0};
    auto shapeMany = [&]
    {
        for (int round = 0; round < 100; ++round)
            for (size_t i = 0; i < work.size(); ++i)
            {
                // Each thread purges the caches before every shaping, so cache clearing and
                // refilling overlap with the other thread's shaping.
                SkShaper::PurgeCaches();
                const auto handler = shapeLine (work[i].second->text, work[i].first, work[i].second->features);
                // A case counts as mismatched if its run count differs, or if its first run's
                // glyphs or positions differ from the single-threaded result.
                if (handler.runs.size() != expected[i].runs.size() ||
                    handler.runs[0].glyphs != expected[i].runs[0].glyphs ||
                    handler.runs[0].positions != expected[i].runs[0].positions)
                    ++mismatches;
            }
    };
    // The calling thread and one extra thread each run 100 rounds over every case at the same
    // time.
    std::thread other (shapeMany);
    shapeMany();
    other.join();
    EXPECT_EQ (mismatches.load(), 0);
}
} // namespace
