/*
 * Shapes one line of text and merges its glyph outlines into a single path. outline picks a native
 * face for the language if one is known, and Roboto Flex otherwise. It splits the text into font
 * runs that fall back to Roboto Flex for unmapped characters, and hands them to the shaper with
 * one language run plus bidi and script runs. OutlineCollector then gathers each shaped glyph into
 * the path. Faces open lazily and stay cached per weight, or per language and boldness, for later
 * calls.
 */
#include "tools/drawgen/LabelOutliner.h"

#include "framework/ui/canvas/fonts/SkFontMetrics.h"
#include "framework/ui/canvas/fonts/SkShaper.h"
#include "framework/ui/canvas/fonts/SkTypeface.h"

#include <stdexcept>
#include <vector>

namespace drawgen
{
namespace
{
constexpr sk::SkFourByteTag tag (const char (&t)[5]) { return sk::SkSetFourByteTag (t[0], t[1], t[2], t[3]); }

sk::sk_sp<sk::SkTypeface> openFont (const std::string& path, int index)
{
    auto face = sk::SkTypeface::MakeFromFile (path.c_str(), index);
    if (face == nullptr)
        throw std::runtime_error ("LabelOutliner: cannot open " + path);
    return face;
}

/** The code point starting at `at` (malformed bytes count as one replacement character). */
sk::SkUnichar nextCodePoint (const std::string& text, size_t& at)
{
    const auto byte = [&] (size_t i) { return static_cast<unsigned char> (text[i]); };
    const auto lead = byte (at);
    // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. Any other lead, or a sequence running past the end, yields the replacement character
    // and advances one byte.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;

    if (length == 0 || at + static_cast<size_t> (length) > text.size())
    {
        ++at;
        return 0xFFFD;
    }

    // The lead keeps its payload bits and each later byte adds six. For "é" (0xC3 0xA9), 0xC3 &
    // 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    sk::SkUnichar c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (byte (at + static_cast<size_t> (i)) & 0x3F);

    at += static_cast<size_t> (length);
    return c;
}

/** Runs of the language's own face, with Roboto Flex for the characters it does not map. */
class FallbackFontRuns final : public sk::SkShaper::FontRunIterator
{
public:
    FallbackFontRuns (const std::string& text, const sk::SkFont& primary, const sk::SkFont& secondary)
    {
        for (size_t at = 0; at < text.size();)
        {
            const auto c = nextCodePoint (text, at);
            // A character stays in the primary face when that face maps it, and also when neither
            // face does, so unmapped characters do not split the run.
            const auto& font =
                primary.unicharToGlyph (c) != 0 || secondary.unicharToGlyph (c) == 0 ? primary : secondary;

            // Neighbouring characters on the same typeface extend the last run. `at` has already
            // moved past the character, so it is the run's end byte offset.
            if (!runs.empty() && runs.back().font.refTypeface() == font.refTypeface())
                runs.back().end = at;
            else
                runs.push_back ({font, at});
        }
    }

    void consume() override { ++current; }
    size_t endOfCurrentRun() const override { return runs[current].end; }
    bool atEnd() const override { return current + 1 >= runs.size(); }
    const sk::SkFont& currentFont() const override { return runs[current].font; }

private:
    struct Run
    {
        sk::SkFont font;
        size_t end;
    };
    std::vector<Run> runs;
    // Starting at -1 makes the first consume select run 0. atEnd holds once the last run is
    // current, and at once for empty text.
    size_t current = static_cast<size_t> (-1);
};

class FixedLanguage final : public sk::SkShaper::LanguageRunIterator
{
public:
    FixedLanguage (std::string code, size_t bytes) : language (std::move (code)), end (bytes) {}
    void consume() override { consumed = true; }
    size_t endOfCurrentRun() const override { return end; }
    bool atEnd() const override { return consumed; }
    const char* currentLanguage() const override { return language.c_str(); }

private:
    std::string language;
    size_t end;
    bool consumed = false;
};

/** Collects every glyph's outline at its pen position, in visual order. */
class OutlineCollector final : public sk::SkShaper::RunHandler
{
public:
    explicit OutlineCollector (float trackingPerGlyph) : tracking (trackingPerGlyph) {}

    void beginLine() override {}
    void runInfo (const RunInfo&) override {}
    void commitRunInfo() override {}

    Buffer runBuffer (const RunInfo& info) override
    {
        glyphs.assign (info.glyphCount, 0);
        positions.assign (info.glyphCount, {});
        // The shaper fills these buffers with glyph IDs and positions. The current pen is passed
        // as the run's origin, so each run continues where the last one ended.
        return {glyphs.data(), positions.data(), nullptr, nullptr, pen};
    }

    void commitRunBuffer (const RunInfo& info) override
    {
        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            struct Context
            {
                sk::SkPath* path;
                sk::SkPoint at;
            } context{&outline.path, {positions[i].fX + tracking * float (glyphCount + i), positions[i].fY}};

            info.fFont.getPaths (
                &glyphs[i], 1,
                [] (const sk::SkPath* glyph, const sk::SkMatrix& matrix, void* raw)
                {
                    if (glyph == nullptr)
                        return;
                    auto* c = static_cast<Context*> (raw);
                    sk::SkPath placed;
                    // The glyph's own matrix is applied first, then the pen position, so outlines
                    // land in line coordinates with the baseline at y = 0.
                    glyph->transform (sk::SkMatrix (matrix).postTranslate (c->at.fX, c->at.fY), &placed);
                    append (*c->path, placed);
                },
                &context);
        }

        glyphCount += glyphs.size();
        pen += info.fAdvance;
    }

    void commitLine() override {}

    // Copies verb by verb so each glyph adds its own contours to the one path. A conic stops
    // outlining here, since writePath would reject it later.
    static void append (sk::SkPath& to, const sk::SkPath& from)
    {
        sk::SkPath::RawIter iter (from);
        sk::SkPoint p[4];

        for (auto verb = iter.next (p); verb != sk::SkPath::kDone_Verb; verb = iter.next (p))
        {
            switch (verb)
            {
                case sk::SkPath::kMove_Verb:
                    to.moveTo (p[0]);
                    break;
                case sk::SkPath::kLine_Verb:
                    to.lineTo (p[1]);
                    break;
                case sk::SkPath::kQuad_Verb:
                    to.quadTo (p[1], p[2]);
                    break;
                case sk::SkPath::kCubic_Verb:
                    to.cubicTo (p[1], p[2], p[3]);
                    break;
                case sk::SkPath::kClose_Verb:
                    to.close();
                    break;
                case sk::SkPath::kConic_Verb:
                case sk::SkPath::kDone_Verb:
                    throw std::runtime_error ("LabelOutliner: a glyph outline with conics");
            }
        }
    }

    Outline outline;
    sk::SkPoint pen;
    size_t glyphCount = 0;

private:
    float tracking;
    std::vector<sk::SkGlyphID> glyphs;
    std::vector<sk::SkPoint> positions;
};
} // namespace

LabelOutliner::LabelOutliner (const std::string& fontsFolder)
    : robotoFlexFile (fontsFolder + "/RobotoFlex-latin-standard.ttf")
{
    // Opened once and discarded so that a missing Roboto Flex file fails at construction rather
    // than at the first label.
    openFont (robotoFlexFile, 0);
}

sk::sk_sp<sk::SkTypeface> LabelOutliner::latin (float weight)
{
    // operator[] inserts an empty slot the first time a weight is asked for. The slot is filled
    // with a clone set to that 'wght' position, and later calls reuse it.
    auto& face = latinFaces[weight];
    if (face == nullptr)
    {
        const sk::SkFontArguments::VariationPosition::Coordinate wght[] = {{tag ("wght"), weight}};
        sk::SkFontArguments args;
        args.setVariationDesignPosition ({wght, 1});
        face = openFont (robotoFlexFile, 0)->makeClone (args);
    }
    return face;
}

sk::sk_sp<sk::SkTypeface> LabelOutliner::native (const std::string& language, bool bold)
{
    // Faces of Debian's fonts-noto-cjk collection, by language: JP, KR, SC, TC.
    static const std::map<std::string, int> cjkFaces = {{"ja", 0}, {"ko", 1}, {"zh-Hans", 2}, {"zh-Hant", 3}};
    const std::string weight = bold ? "Bold" : "Regular";

    auto& face = nativeFaces[language + weight];
    if (face != nullptr)
        return face;

    if (const auto cjk = cjkFaces.find (language); cjk != cjkFaces.end())
        face = openFont ("/usr/share/fonts/opentype/noto/NotoSansCJK-" + weight + ".ttc", cjk->second);
    else if (language == "ar")
        face = openFont ("/usr/share/fonts/truetype/noto/NotoSansArabic-" + weight + ".ttf", 0);
    else if (language == "he")
        face = openFont ("/usr/share/fonts/truetype/noto/NotoSansHebrew-" + weight + ".ttf", 0);

    // Unlisted languages get a null face, meaning Roboto Flex only. The null slot stays in the
    // map, so later calls repeat the lookup but open nothing.
    return face;
}

Outline LabelOutliner::outline (const std::string& utf8, const std::string& language, const TextStyle& style)
{
    const sk::SkFont latinFont (latin (style.latinWeight), style.size);
    const auto nativeFace = native (language, style.bold);
    const sk::SkFont primary = nativeFace != nullptr ? sk::SkFont (nativeFace, style.size) : latinFont;

    const auto bytes = utf8.size();
    FallbackFontRuns fonts (utf8, primary, latinFont);
    FixedLanguage languageRuns (language, bytes);
    // Bidi level 1 makes the paragraph right to left for Arabic and Hebrew; 0 sets every other
    // language left to right.
    auto bidi = sk::SkShaper::MakeBiDiRunIterator (utf8.c_str(), bytes, rightToLeft (language) ? 1 : 0);
    auto script = sk::SkShaper::MakeScriptRunIterator (utf8.c_str(), bytes, tag ("Zyyy"));
    if (bidi == nullptr || script == nullptr)
        throw std::runtime_error ("LabelOutliner: cannot segment " + utf8);

    // Joined scripts lose their joins when spread apart.
    OutlineCollector collector (language == "ar" ? 0.0f : style.tracking);
    sk::SkShaper::Make()->shape (utf8.c_str(), bytes, fonts, *bidi, *script, languageRuns, nullptr, 0, 100000,
                                 &collector);

    auto result = std::move (collector.outline);
    const auto spread =
        collector.glyphCount > 1 && language != "ar" ? style.tracking * float (collector.glyphCount - 1) : 0.0f;
    result.advance = collector.pen.fX + spread;

    // Latin labels take the cap height as top and the baseline as bottom, so every Latin label of
    // one size centres alike whatever its letters. Other scripts use their ink extent.
    if (nativeFace == nullptr)
    {
        sk::SkFontMetrics metrics;
        latinFont.getMetrics (&metrics);
        result.top = -metrics.fCapHeight;
        result.bottom = 0;
    }
    else
    {
        const auto ink = result.path.getBounds();
        result.top = ink.fTop;
        result.bottom = ink.fBottom;
    }

    return result;
}
} // namespace drawgen
