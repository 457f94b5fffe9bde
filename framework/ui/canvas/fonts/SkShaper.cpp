/*
 * Shapes UTF-8 text into positioned glyph runs on a single line. Four run iterators (language,
 * font, BiDi and script) each split the text; a run ends wherever any of them has a boundary. Each
 * run is shaped by HarfBuzz at a font cached per typeface, size and horizontal scale. The finished
 * runs are handed to a RunHandler in visual order. The font iterator asks a font manager for
 * fallbacks, keeping a stretch of characters the requested font lacks in one fallback font when
 * possible.
 */
#include "framework/ui/canvas/fonts/SkShaper.h"

#include <hb-ot.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace corvane::sk
{
namespace
{
// HarfBuzz positions in 16.16 fixed point of logical units, as Skia's shaper uses them.
constexpr double kFixedOne = 65536.0;

SkUnichar nextUtf8 (const char* utf8, size_t bytes, size_t* offset)
{
    return detail::nextUnichar (utf8, bytes, SkTextEncoding::kUTF8, offset);
}

// --- Sized HarfBuzz fonts, cached per typeface and size ------------------------------------------

class SizedFonts
{
public:
    // The cache lives until unload; its fonts go with it (shapers still running hold their own).
    ~SizedFonts() { purge(); }

    /** A HarfBuzz font for the typeface at the font's size, with one reference for the caller. */
    hb_font_t* get (const SkTypeface& typeface, const SkFont& font)
    {
        // The key omits skew because only size and scaleX set the HarfBuzz scale. Since it
        // includes the size, every distinct size adds an entry until purge.
        const auto key = std::make_tuple (typeface.uniqueID(), font.getSize(), font.getScaleX());
        std::lock_guard<std::mutex> guard (lock);
        auto found = fonts.find (key);
        if (found == fonts.end())
        {
            hb_font_t* made = hb_font_create (typeface.hbFace());
            // Scales are in 16.16 of logical units. For example, size 12 with scaleX 1 gives
            // 786432 on both axes, so the positions HarfBuzz returns divide by kFixedOne into
            // logical units.
            hb_font_set_scale (made, static_cast<int> (double (font.getSize()) * font.getScaleX() * kFixedOne),
                               static_cast<int> (double (font.getSize()) * kFixedOne));
            // Variations must be set before the font is made immutable; afterwards it can no
            // longer change.
            typeface.applyVariations (made);
            hb_font_make_immutable (made);
            // Typeface ids are never reused, so a stale entry can only miss, never mislead.
            found = fonts.emplace (key, made).first;
        }
        // The caller receives its own reference and must destroy it. That reference keeps the font
        // valid even if purge runs during shaping.
        return hb_font_reference (found->second);
    }

    void purge()
    {
        // Entries are swapped out under the lock and destroyed after releasing it, so shapers
        // taking fonts are blocked only for the swap.
        std::map<Key, hb_font_t*> dropped;
        {
            std::lock_guard<std::mutex> guard (lock);
            dropped.swap (fonts);
        }
        for (auto& entry : dropped)
            hb_font_destroy (entry.second); // shapers still holding one keep it alive
    }

private:
    using Key = std::tuple<SkTypefaceID, SkScalar, SkScalar>;
    std::mutex lock;
    std::map<Key, hb_font_t*> fonts;
};

SizedFonts& sizedFonts()
{
    static SizedFonts cache;
    return cache;
}

// --- Iterators ------------------------------------------------------------------------------

/** Runs stored as their ends, walked in order. */
template <typename Base, typename Value> class StoredRunIterator : public Base
{
public:
    struct Run
    {
        size_t end;
        Value value;
    };

    explicit StoredRunIterator (std::vector<Run> r) : runs (std::move (r)) {}

    // index starts at the largest size_t, so the first consume wraps it to 0. Later calls stop at
    // the last run instead of running past the end.
    void consume() override { index = std::min (index + 1, runs.size() - 1); }
    size_t endOfCurrentRun() const override { return runs[index].end; }
    // True once the last run is current, so the shaping loop stops consuming this iterator.
    bool atEnd() const override { return index + 1 >= runs.size(); }

protected:
    // Before the first consume() the first run is current: the font iterator may ask for the
    // language before the language iterator was consumed.
    const Value& current() const { return runs[index == static_cast<size_t> (-1) ? 0 : index].value; }

private:
    std::vector<Run> runs;
    // One before the first run until the first consume().
    size_t index = static_cast<size_t> (-1);
};

class BiDiRuns final : public StoredRunIterator<SkShaper::BiDiRunIterator, uint8_t>
{
public:
    using StoredRunIterator::StoredRunIterator;
    uint8_t currentLevel() const override { return current(); }
};

class ScriptRuns final : public StoredRunIterator<SkShaper::ScriptRunIterator, SkFourByteTag>
{
public:
    using StoredRunIterator::StoredRunIterator;
    SkFourByteTag currentScript() const override { return current(); }
};

class LanguageRuns final : public StoredRunIterator<SkShaper::LanguageRunIterator, std::string>
{
public:
    using StoredRunIterator::StoredRunIterator;
    const char* currentLanguage() const override { return current().c_str(); }
};

class FontMgrRuns final : public SkShaper::FontRunIterator
{
public:
    FontMgrRuns (const char* utf8, size_t bytes, const SkFont& font, sk_sp<SkFontMgr> fontMgr, const char* name,
                 SkFontStyle style, const SkShaper::LanguageRunIterator* languages)
        : text (utf8), end (bytes), primary (font), fallbackFont (font), manager (std::move (fontMgr)),
          requestName (name != nullptr ? name : ""), hasName (name != nullptr), requestStyle (style),
          language (languages)
    {
        // The primary font gets the resolved typeface, so has() can test coverage even for a font
        // made without one. The fallback copies size, scale and skew but starts with no typeface.
        primary.setTypeface (font.refTypefaceOrDefault());
        fallbackFont.setTypeface (nullptr);
    }

    void consume() override
    {
        const size_t start = position;
        SkUnichar u = nextUtf8 (text, end, &position);
        // The requested font wins for any character it maps.
        if (has (primary, u))
            current = &primary;
        else
        {
            // The stretch is the text around this point that the requested font cannot draw. A
            // fallback kept from an earlier run is reused only if it covers the whole stretch,
            // which saves a manager query.
            const auto stretch = fallbackStretch (text, end, start, [this] (SkUnichar c) { return has (primary, c); });
            if (fallbackFont.getTypeface() != nullptr && hasAll (fallbackFont, stretch))
                current = &fallbackFont;
            else if (sk_sp<SkTypeface> candidate = findFallback (u, stretch))
            {
                fallbackFont.setTypeface (std::move (candidate));
                current = &fallbackFont;
            }
            else
                current = &primary;
        }

        // The run then grows character by character until one of two break conditions is met.
        while (position < end)
        {
            const size_t before = position;
            u = nextUtf8 (text, end, &position);
            // Back to the requested font as soon as it has the character again.
            if (current != &primary && has (primary, u))
            {
                position = before;
                return;
            }
            // A break here happens only when the current font lacks the character and some
            // fallback has it. A character no font has stays in the current run.
            if (!has (*current, u) && findFallback (u) != nullptr)
            {
                position = before;
                return;
            }
        }
    }

    size_t endOfCurrentRun() const override { return position; }
    bool atEnd() const override { return position >= end; }
    const SkFont& currentFont() const override { return *current; }

private:
    static bool has (const SkFont& font, SkUnichar u)
    {
        // Glyph 0 is the missing glyph, so it counts as not mapped.
        return font.getTypeface() != nullptr && font.getTypeface()->unicharToGlyph (u) != 0;
    }

    static bool hasAll (const SkFont& font, const std::vector<SkUnichar>& characters)
    {
        return std::all_of (characters.begin(), characters.end(), [&font] (SkUnichar c) { return has (font, c); });
    }

    sk_sp<SkTypeface> findFallback (SkUnichar u) const
    {
        // The language comes from the language iterator's current run; without one, an empty
        // language list is passed.
        const char* lang = language != nullptr ? language->currentLanguage() : nullptr;
        return manager->matchFamilyStyleCharacter (hasName ? requestName.c_str() : nullptr, requestStyle, &lang,
                                                   lang != nullptr ? 1 : 0, u);
    }

    sk_sp<SkTypeface> findFallback (SkUnichar u, const std::vector<SkUnichar>& stretch) const
    {
        const char* lang = language != nullptr ? language->currentLanguage() : nullptr;
        return manager->matchFamilyStyleStretch (hasName ? requestName.c_str() : nullptr, requestStyle, &lang,
                                                 lang != nullptr ? 1 : 0, u, stretch);
    }

    const char* text;
    size_t end;
    size_t position = 0;
    SkFont primary;
    SkFont fallbackFont;
    const SkFont* current = &primary;
    sk_sp<SkFontMgr> manager;
    std::string requestName;
    bool hasName;
    SkFontStyle requestStyle;
    const SkShaper::LanguageRunIterator* language;
};

/** One font for the whole text, for a shaper without a fallback manager. */
class SingleFontRun final : public SkShaper::FontRunIterator
{
public:
    // endOfCurrentRun is 0 before the first consume, then the whole text is one run.
    SingleFontRun (const SkFont& f, size_t bytes) : font (f), end (bytes) {}
    void consume() override { consumed = true; }
    size_t endOfCurrentRun() const override { return consumed ? end : 0; }
    bool atEnd() const override { return consumed; }
    const SkFont& currentFont() const override { return font; }

private:
    SkFont font;
    size_t end;
    bool consumed = false;
};

std::string defaultLanguage()
{
    std::string language = hb_language_to_string (hb_language_get_default());
    // An empty locale, C or POSIX gives no useful language, so English is assumed.
    if (language.empty() || language == "c" || language == "posix")
        return "en";
    return language;
}

// --- Shaping --------------------------------------------------------------------------------

struct ShapedRun
{
    SkFont font;
    uint8_t level = 0;
    SkShaper::RunHandler::Range utf8Range;
    std::vector<SkGlyphID> glyphs;
    std::vector<SkPoint> pens;    // pen position before each glyph
    std::vector<SkPoint> offsets; // HarfBuzz's glyph offsets, y down
    std::vector<uint32_t> clusters;
    SkVector advance;
};

ShapedRun shapeRun (const char* utf8, size_t bytes, size_t start, size_t end, const SkFont& font, uint8_t level,
                    SkFourByteTag script, const char* language, const SkShaper::Feature* features, size_t featureCount)
{
    ShapedRun run;
    run.font = font;
    run.level = level;
    // The range is in bytes of the whole text, the same units HarfBuzz uses for clusters below.
    run.utf8Range = {start, end - start};
    const sk_sp<SkTypeface> typeface = font.refTypefaceOrDefault();
    // Without any typeface the run keeps its range but has no glyphs.
    if (typeface == nullptr)
        return run;

    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_set_content_type (buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    // Because the whole text is added with an item offset, each cluster is the byte offset of its
    // character in the whole text, not in this run.
    hb_buffer_set_cluster_level (buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    // The whole text goes in as context, so joining (Arabic) sees across run edges.
    hb_buffer_add_utf8 (buffer, utf8, static_cast<int> (bytes), static_cast<unsigned> (start),
                        static_cast<int> (end - start));
    // An odd BiDi level is right-to-left. HarfBuzz then returns glyphs in visual order, so the
    // pens below always run left to right.
    hb_buffer_set_direction (buffer, (level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script (buffer, hb_script_from_iso15924_tag (script));
    hb_buffer_set_language (buffer, hb_language_from_string (language, -1));
    hb_buffer_guess_segment_properties (buffer);

    std::vector<hb_feature_t> hbFeatures;
    // Only features overlapping this run are passed. Their ranges are byte offsets into the whole
    // text, like the clusters. An end past 32 bits, such as SIZE_MAX for "to the end", is clamped.
    for (size_t i = 0; i < featureCount; ++i)
        if (features[i].start < end && features[i].end > start)
            hbFeatures.push_back ({features[i].tag, features[i].value, static_cast<unsigned> (features[i].start),
                                   static_cast<unsigned> (std::min<size_t> (features[i].end, 0xffffffffu))});

    hb_font_t* hbFont = sizedFonts().get (*typeface, font);
    // The buffer keeps no reference to the font, so the reference can be released right after
    // shaping.
    hb_shape (hbFont, buffer, hbFeatures.data(), static_cast<unsigned> (hbFeatures.size()));
    hb_font_destroy (hbFont);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos (buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions (buffer, &count);
    double x = 0, y = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        run.glyphs.push_back (static_cast<SkGlyphID> (info[i].codepoint));
        run.clusters.push_back (info[i].cluster);
        run.pens.push_back ({static_cast<SkScalar> (x), static_cast<SkScalar> (y)});
        // HarfBuzz is y-up and these values are y-down, so y offsets and advances are negated. For
        // example, an x_advance of 393216 is 6 logical units.
        run.offsets.push_back ({static_cast<SkScalar> (pos[i].x_offset / kFixedOne),
                                static_cast<SkScalar> (-pos[i].y_offset / kFixedOne)});
        x += pos[i].x_advance / kFixedOne;
        y -= pos[i].y_advance / kFixedOne;
    }
    run.advance = {static_cast<SkScalar> (x), static_cast<SkScalar> (y)};
    hb_buffer_destroy (buffer);
    return run;
}
} // namespace

std::vector<SkUnichar> fallbackStretch (const char* utf8, size_t bytes, size_t offset,
                                        const std::function<bool (SkUnichar)>& requested)
{
    // Blanks (white space, controls and default-ignorable code points) never join the stretch and
    // never end it.
    const auto blank = [] (SkUnichar c)
    { return u_isUWhiteSpace (c) || u_iscntrl (c) || u_hasBinaryProperty (c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT); };

    // Back to the stretch's first character: the start of the text, or just after the nearest
    // character before `offset` that a requested font maps and that is no blank.
    size_t first = offset;
    // Example: primary font Latin only, text "ab 中文 cd", offset at 中. The walk back passes the
    // space and stops after 'b'. The walk forward collects 中 and 文, skips the space, and stops at
    // 'c'. The stretch is {中, 文}.
    for (size_t at = offset; at > 0;)
    {
        size_t before = at - 1;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the previous
        // character.
        while (before > 0 && (static_cast<unsigned char> (utf8[before]) & 0xC0) == 0x80)
            --before;
        size_t next = before;
        const SkUnichar c = nextUtf8 (utf8, bytes, &next);
        if (!blank (c) && requested (c))
            break;
        // Characters the requested font lacks before `offset` belong to the stretch too, so a
        // fallback chosen mid-word still covers its start.
        first = at = before;
    }

    std::vector<SkUnichar> stretch;
    for (size_t at = first; at < bytes;)
    {
        const SkUnichar c = nextUtf8 (utf8, bytes, &at);
        if (blank (c))
            continue;
        // None before `offset`: the walk back stopped after the last one.
        if (requested (c))
            break;
        stretch.push_back (c);
    }
    return stretch;
}

std::unique_ptr<SkShaper> SkShaper::Make (sk_sp<SkFontMgr> fallback)
{
    return std::unique_ptr<SkShaper> (new SkShaper (std::move (fallback)));
}

void SkShaper::PurgeCaches() { sizedFonts().purge(); }

std::unique_ptr<SkShaper::FontRunIterator>
SkShaper::MakeFontMgrRunIterator (const char* utf8, size_t utf8Bytes, const SkFont& font, sk_sp<SkFontMgr> fallback,
                                  const char* requestName, SkFontStyle requestStyle,
                                  const LanguageRunIterator* language)
{
    // There is no font iterator without a manager. The simple shape() overload uses a single-font
    // run in that case instead.
    if (fallback == nullptr)
        return nullptr;
    return std::make_unique<FontMgrRuns> (utf8, utf8Bytes, font, std::move (fallback), requestName, requestStyle,
                                          language);
}

std::unique_ptr<SkShaper::BiDiRunIterator> SkShaper::MakeBiDiRunIterator (const char* utf8, size_t utf8Bytes,
                                                                          uint8_t bidiLevel)
{
    // ICU works on UTF-16: keep, for every UTF-16 index, the UTF-8 offset it starts at.
    std::vector<UChar> utf16;
    std::vector<size_t> utf8At;
    for (size_t offset = 0; offset < utf8Bytes;)
    {
        const size_t start = offset;
        const SkUnichar c = nextUtf8 (utf8, utf8Bytes, &offset);
        // A supplementary character takes two UTF-16 units, and both point back to the same UTF-8
        // start.
        if (U_IS_BMP (c))
            utf16.push_back (static_cast<UChar> (c)), utf8At.push_back (start);
        else
        {
            utf16.push_back (U16_LEAD (c)), utf8At.push_back (start);
            utf16.push_back (U16_TRAIL (c)), utf8At.push_back (start);
        }
    }
    // A final entry for the end of the text lets a run limit equal to the UTF-16 length map to
    // utf8Bytes.
    utf8At.push_back (utf8Bytes);

    std::vector<BiDiRuns::Run> runs;
    if (utf16.empty())
    {
        // With empty text, one run at the requested direction: the default-RTL value gives level
        // 1, any other value its parity.
        runs.push_back ({0, static_cast<uint8_t> (bidiLevel == UBIDI_DEFAULT_RTL ? 1 : bidiLevel & 1)});
        return std::make_unique<BiDiRuns> (std::move (runs));
    }
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized (static_cast<int32_t> (utf16.size()), 0, &status);
    ubidi_setPara (bidi, utf16.data(), static_cast<int32_t> (utf16.size()), bidiLevel, nullptr, &status);
    if (U_FAILURE (status))
    {
        ubidi_close (bidi);
        // On an ICU failure no iterator is returned; the simple shape() overload then shapes
        // nothing and calls no handler.
        return nullptr;
    }
    for (int32_t start = 0; start < static_cast<int32_t> (utf16.size());)
    {
        int32_t limit = 0;
        UBiDiLevel level = 0;
        // Each logical run's UTF-16 limit is mapped back to bytes. For "a😀b" the units are a,
        // lead, trail, b, so utf8At is {0, 1, 1, 5, 6} and limit 4 maps to byte 6.
        ubidi_getLogicalRun (bidi, start, &limit, &level);
        runs.push_back ({utf8At[static_cast<size_t> (limit)], level});
        start = limit;
    }
    ubidi_close (bidi);
    return std::make_unique<BiDiRuns> (std::move (runs));
}

std::unique_ptr<SkShaper::ScriptRunIterator> SkShaper::MakeScriptRunIterator (const char* utf8, size_t utf8Bytes,
                                                                              SkFourByteTag defaultScript)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<ScriptRuns::Run> runs;
    hb_script_t current = HB_SCRIPT_INVALID;
    for (size_t offset = 0; offset < utf8Bytes;)
    {
        const size_t start = offset;
        const hb_script_t script =
            hb_unicode_script (unicode, static_cast<hb_codepoint_t> (nextUtf8 (utf8, utf8Bytes, &offset)));
        // Neutral characters (spaces, punctuation, combining marks) never start a new run. They
        // stay with the script of the run around them.
        const bool neutral = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
        if (neutral)
            continue;
        if (current == HB_SCRIPT_INVALID)
            current = script;
        else if (script != current)
        {
            // The boundary falls at the first character of the new script, so neutrals before it
            // stay in the previous run. In "abc αβ" the first run ends at byte 4, after the space.
            runs.push_back ({start, hb_script_to_iso15924_tag (current)});
            current = script;
        }
    }
    // The last run ends at the end of the text. Text made only of neutral characters is given
    // defaultScript.
    runs.push_back ({utf8Bytes, current == HB_SCRIPT_INVALID ? defaultScript : hb_script_to_iso15924_tag (current)});
    return std::make_unique<ScriptRuns> (std::move (runs));
}

std::unique_ptr<SkShaper::LanguageRunIterator> SkShaper::MakeStdLanguageRunIterator (const char*, size_t utf8Bytes)
{
    static const std::string language = defaultLanguage();
    // The text is not inspected: the whole of it is one run in the process's default language,
    // computed once.
    return std::make_unique<LanguageRuns> (std::vector<LanguageRuns::Run>{{utf8Bytes, language}});
}

void SkShaper::shape (const char* utf8, size_t utf8Bytes, const SkFont& font, bool leftToRight, SkScalar width,
                      RunHandler* handler) const
{
    // Level 0 is left-to-right and 1 is right-to-left; ICU still resolves embedded runs of the
    // other direction.
    auto bidi = MakeBiDiRunIterator (utf8, utf8Bytes, leftToRight ? 0 : 1);
    // 'Zyyy' is the ISO 15924 tag for Common, used only when the text has no script of its own.
    auto script = MakeScriptRunIterator (utf8, utf8Bytes, SkSetFourByteTag ('Z', 'y', 'y', 'y'));
    auto language = MakeStdLanguageRunIterator (utf8, utf8Bytes);
    std::unique_ptr<FontRunIterator> fonts;
    if (fallback != nullptr)
        fonts = MakeFontMgrRunIterator (utf8, utf8Bytes, font, fallback, nullptr, SkFontStyle(), language.get());
    else
        fonts = std::make_unique<SingleFontRun> (font, utf8Bytes);
    // When the BiDi iterator could not be made, nothing is shaped and the handler is not called.
    if (bidi != nullptr)
        shape (utf8, utf8Bytes, *fonts, *bidi, *script, *language, nullptr, 0, width, handler);
}

// The width is ignored: all text is laid out as one line, with no breaking.
void SkShaper::shape (const char* utf8, size_t utf8Bytes, FontRunIterator& font, BiDiRunIterator& bidi,
                      ScriptRunIterator& script, LanguageRunIterator& language, const Feature* features,
                      size_t featuresSize, SkScalar, RunHandler* handler) const
{
    if (handler == nullptr)
        return;
    std::vector<ShapedRun> runs;
    if (utf8 != nullptr && utf8Bytes > 0)
    {
        // The language first: the font iterator reads it to choose fallbacks.
        RunIterator* iterators[] = {&language, &font, &bidi, &script};
        for (RunIterator* it : iterators)
            it->consume();
        for (size_t start = 0; start < utf8Bytes;)
        {
            size_t end = utf8Bytes;
            // The run ends at the nearest boundary of any iterator. For example, a font change at
            // byte 5 and a script change at byte 8 give a first run ending at byte 5.
            for (RunIterator* it : iterators)
                end = std::min (end, it->endOfCurrentRun());
            if (end <= start)
                break; // an iterator that does not advance would loop for ever
            runs.push_back (shapeRun (utf8, utf8Bytes, start, end, font.currentFont(), bidi.currentLevel(),
                                      script.currentScript(), language.currentLanguage(), features, featuresSize));
            start = end;
            // Only iterators whose run ends at this boundary move on; the others keep their
            // current run for the next piece.
            for (RunIterator* it : iterators)
                if (it->endOfCurrentRun() <= end && !it->atEnd())
                    it->consume();
        }
    }

    // Runs in visual order by their BiDi levels.
    std::vector<UBiDiLevel> levels;
    for (const auto& run : runs)
        levels.push_back (run.level);
    // visual[i] is the logical index of the run shown at position i, as given by
    // ubidi_reorderVisual from the levels.
    std::vector<int32_t> visual (runs.size());
    if (!runs.empty())
        ubidi_reorderVisual (levels.data(), static_cast<int32_t> (levels.size()), visual.data());

    // The handler is called in a fixed order: beginLine, runInfo for every run, commitRunInfo,
    // then runBuffer and commitRunBuffer per run, then commitLine. The infos are kept so each
    // runBuffer call gets the same RunInfo as runInfo did.
    handler->beginLine();
    std::vector<RunHandler::RunInfo> infos;
    infos.reserve (runs.size());
    for (int32_t index : visual)
    {
        const ShapedRun& run = runs[static_cast<size_t> (index)];
        infos.push_back ({run.font, run.level, run.advance, run.glyphs.size(), run.utf8Range});
        handler->runInfo (infos.back());
    }
    handler->commitRunInfo();
    for (size_t i = 0; i < visual.size(); ++i)
    {
        const ShapedRun& run = runs[static_cast<size_t> (visual[i])];
        const RunHandler::Buffer buffer = handler->runBuffer (infos[i]);
        for (size_t g = 0; g < run.glyphs.size(); ++g)
        {
            if (buffer.glyphs != nullptr)
                buffer.glyphs[g] = run.glyphs[g];
            if (buffer.positions != nullptr)
                buffer.positions[g] =
                    buffer.point + run.pens[g] + (buffer.offsets != nullptr ? SkPoint() : run.offsets[g]);
            if (buffer.offsets != nullptr)
                buffer.offsets[g] = run.offsets[g];
            if (buffer.clusters != nullptr)
                buffer.clusters[g] = run.clusters[g];
        }
        handler->commitRunBuffer (infos[i]);
    }
    handler->commitLine();
}
} // namespace corvane::sk
