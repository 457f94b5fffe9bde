#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): text shaping on HarfBuzz, with ICU's BiDi.

#include "framework/ui/canvas/fonts/SkFontMgr.h"
#include "framework/ui/canvas/fonts/SkTextBlob.h"

#include <functional>
#include <memory>

namespace corvane::sk
{
/** Turns UTF-8 text into positioned glyph runs: the text is split where the font (with
    per-character fallback), the BiDi level, the script or the language changes, each piece is
    shaped by HarfBuzz with the OpenType features that cover it, and the pieces are handed to a
    RunHandler in visual order. Every member may be called from any thread, several at once: the
    shaper holds no mutable state, and its process-wide cache of sized HarfBuzz fonts is locked.

    Texts are laid out on one line whatever the width: breaking into lines is the paragraph
    module's job (textlayout::Paragraph), which shapes through this class. */
class SkShaper
{
public:
    /** A shaper whose MakeFontMgrRunIterator-less shape() falls back through `fallback` (none
        when null). */
    static std::unique_ptr<SkShaper> Make (sk_sp<SkFontMgr> fallback = nullptr);

    /** Drops the cached HarfBuzz fonts made for particular typefaces and sizes; each typeface's
        HarfBuzz face (the parsed font file) stays, so the next shaping call only re-creates a
        small sized font. Any thread, also while another thread shapes. */
    static void PurgeCaches();

    /** Walks a text in runs of equal value. consume() moves to the next run (it is called once
        before the first run is read); endOfCurrentRun() is the run's end as a UTF-8 byte offset;
        atEnd() is true once the current run is the last. */
    class RunIterator
    {
    public:
        virtual ~RunIterator() = default;
        virtual void consume() = 0;
        virtual size_t endOfCurrentRun() const = 0;
        virtual bool atEnd() const = 0;
    };

    class FontRunIterator : public RunIterator
    {
    public:
        virtual const SkFont& currentFont() const = 0;
    };

    class BiDiRunIterator : public RunIterator
    {
    public:
        /** The run's embedding level: even left to right, odd right to left. */
        virtual uint8_t currentLevel() const = 0;
    };

    class ScriptRunIterator : public RunIterator
    {
    public:
        /** The run's ISO 15924 script tag ('Latn', 'Hebr', 'Zyyy' for common). */
        virtual SkFourByteTag currentScript() const = 0;
    };

    class LanguageRunIterator : public RunIterator
    {
    public:
        /** The run's BCP 47 language ("en", "he"). */
        virtual const char* currentLanguage() const = 0;
    };

    /** The font's typeface for every character that it maps; other characters take the last
        fallback typeface where it maps their whole stretch (fallbackStretch), or else the one
        `fallback` finds for the stretch (SkFontMgr::matchFamilyStyleStretch), asked for family
        `requestName` in `requestStyle` and the language of `language` (when given); characters
        that no font maps stay in `font`. Null without a manager. */
    static std::unique_ptr<FontRunIterator> MakeFontMgrRunIterator (const char* utf8, size_t utf8Bytes,
                                                                    const SkFont& font, sk_sp<SkFontMgr> fallback,
                                                                    const char* requestName, SkFontStyle requestStyle,
                                                                    const LanguageRunIterator* language);
    /** Runs of ICU's BiDi levels. `bidiLevel` is the paragraph level: 0 left to right, 1 right to
        left, 254 (UBIDI_DEFAULT_LTR) from the first strong character, left to right without one,
        255 the same defaulting to right to left. Null when ICU fails. */
    static std::unique_ptr<BiDiRunIterator> MakeBiDiRunIterator (const char* utf8, size_t utf8Bytes, uint8_t bidiLevel);
    /** Runs of one script from the Unicode script property; common and inherited characters
        (digits, spaces, punctuation, marks) join the run they are in, and a run of nothing but
        those gets `defaultScript`. */
    static std::unique_ptr<ScriptRunIterator> MakeScriptRunIterator (const char* utf8, size_t utf8Bytes,
                                                                     SkFourByteTag defaultScript);
    /** One run over the whole text in the process's default language (HarfBuzz's, from the
        locale), "en" when the locale names none (C or POSIX). */
    static std::unique_ptr<LanguageRunIterator> MakeStdLanguageRunIterator (const char* utf8, size_t utf8Bytes);

    /** Receives the shaped runs of each line. For a line: beginLine(); runInfo() and then
        commitRunInfo() for every run in visual order; for every run again runBuffer(), which
        returns where the glyphs go, then commitRunBuffer(); commitLine(). */
    class RunHandler
    {
    public:
        virtual ~RunHandler() = default;

        struct Range
        {
            size_t fBegin = 0, fSize = 0;
            size_t begin() const { return fBegin; }
            size_t end() const { return fBegin + fSize; }
            size_t size() const { return fSize; }
        };

        struct RunInfo
        {
            const SkFont& fFont;
            uint8_t fBidiLevel;
            SkVector fAdvance;
            size_t glyphCount;
            Range utf8Range; ///< byte offsets into the whole text
        };

        /** Where runBuffer's caller writes: glyph ids; positions (the pen position plus the glyph's
            offset, or only the pen position when `offsets` is given, which then receives the
            offsets); clusters (byte offsets into the whole text) when not null. Positions start at
            `point`. */
        struct Buffer
        {
            SkGlyphID* glyphs;
            SkPoint* positions;
            SkPoint* offsets;
            uint32_t* clusters;
            SkPoint point;
        };

        virtual void beginLine() = 0;
        virtual void runInfo (const RunInfo& info) = 0;
        virtual void commitRunInfo() = 0;
        virtual Buffer runBuffer (const RunInfo& info) = 0;
        virtual void commitRunBuffer (const RunInfo& info) = 0;
        virtual void commitLine() = 0;
    };

    /** An OpenType feature with its value over the UTF-8 bytes [start, end) of the text. */
    struct Feature
    {
        SkFourByteTag tag;
        uint32_t value;
        size_t start;
        size_t end;
    };

    virtual ~SkShaper() = default;

    /** Shapes with `font`, falling back per character through this shaper's manager, left to
        right or right to left as the paragraph level, scripts and language from the text. */
    void shape (const char* utf8, size_t utf8Bytes, const SkFont& font, bool leftToRight, SkScalar width,
                RunHandler* handler) const;
    void shape (const char* utf8, size_t utf8Bytes, FontRunIterator& font, BiDiRunIterator& bidi,
                ScriptRunIterator& script, LanguageRunIterator& language, SkScalar width, RunHandler* handler) const
    {
        shape (utf8, utf8Bytes, font, bidi, script, language, nullptr, 0, width, handler);
    }
    /** Shapes with the runs of the four iterators and the ranged features. `width` is accepted
        for Skia's signature; the text stays on one line (see the class). */
    virtual void shape (const char* utf8, size_t utf8Bytes, FontRunIterator& font, BiDiRunIterator& bidi,
                        ScriptRunIterator& script, LanguageRunIterator& language, const Feature* features,
                        size_t featuresSize, SkScalar width, RunHandler* handler) const;

protected:
    explicit SkShaper (sk_sp<SkFontMgr> manager) : fallback (std::move (manager)) {}

private:
    sk_sp<SkFontMgr> fallback;
};
/** The characters that need a fallback font together with the one starting at byte `offset` of
    the UTF-8 text: those around it that `requested` says no requested font maps, across the
    blanks between them (white space, controls, default-ignorable characters: any font draws
    them) up to the first character on either side that a requested font maps. Blanks are left
    out. Choosing one fallback for the whole stretch keeps a word, and a phrase of one script,
    in one font. */
std::vector<SkUnichar> fallbackStretch (const char* utf8, size_t bytes, size_t offset,
                                        const std::function<bool (SkUnichar)>& requested);

} // namespace corvane::sk
