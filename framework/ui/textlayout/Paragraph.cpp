/*
 * Builds, shapes, lays out and paints styled paragraphs. ParagraphBuilder gathers UTF-8 text and a
 * stack of text styles into contiguous style blocks, and Build hands them to a Paragraph. The
 * first layout shapes once: the text is split at line feeds, a typeface is planned for each
 * character, SkShaper produces glyph runs and ICU's line breaker marks where lines may start. Each
 * layout then breaks these clusters greedily into lines, whose pieces are put in visual order and
 * made into text blobs. paint draws those blobs, and the query methods read them, mapping callers'
 * UTF-16 offsets through a per-byte index table.
 */
#include "framework/ui/textlayout/Paragraph.h"

#include "framework/ui/canvas/fonts/SkShaper.h"
#include "framework/ui/textlayout/ParagraphBuilder.h"

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace corvane::sk::textlayout
{
// --- Styles and builder ---------------------------------------------------------------------------

TextAlign ParagraphStyle::effective_align() const
{
    // Start and End resolve against the paragraph direction: in a right-to-left paragraph End
    // gives Left and Start gives Right.
    const bool ltr = fTextDirection == TextDirection::kLtr;
    if (fTextAlign == TextAlign::kStart)
        return ltr ? TextAlign::kLeft : TextAlign::kRight;
    if (fTextAlign == TextAlign::kEnd)
        return ltr ? TextAlign::kRight : TextAlign::kLeft;
    return fTextAlign;
}

namespace
{
// Unpaired surrogates become U+FFFD.
std::string toUtf8 (const std::u16string& utf16)
{
    std::string utf8;
    for (size_t i = 0; i < utf16.size(); ++i)
    {
        uint32_t c = utf16[i];
        // A high surrogate followed by a low one combines into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner is replaced
        // instead.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00u);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        const auto byte = [] (uint32_t v) { return static_cast<char> (static_cast<uint8_t> (v)); };
        // UTF-8 lengths by code point: below 0x80 one byte, below 0x800 two, below 0x10000 three,
        // else four; U+00E9 becomes C3 A9.
        if (c < 0x80)
            utf8 += byte (c);
        else if (c < 0x800)
            utf8 += {byte (0xC0 | (c >> 6)), byte (0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            utf8 += {byte (0xE0 | (c >> 12)), byte (0x80 | ((c >> 6) & 0x3F)), byte (0x80 | (c & 0x3F))};
        else
            utf8 += {byte (0xF0 | (c >> 18)), byte (0x80 | ((c >> 12) & 0x3F)), byte (0x80 | ((c >> 6) & 0x3F)),
                     byte (0x80 | (c & 0x3F))};
    }
    return utf8;
}
} // namespace

// Stored as UTF-8, the encoding the layout shapes.
void ParagraphStyle::setEllipsis (const std::u16string& ellipsis) { fEllipsis = toUtf8 (ellipsis); }

std::unique_ptr<ParagraphBuilder> ParagraphBuilder::make (const ParagraphStyle& style,
                                                          sk_sp<FontCollection> fontCollection)
{
    return std::unique_ptr<ParagraphBuilder> (new ParagraphBuilder (style, std::move (fontCollection)));
}

// The style stack starts with the paragraph's text style, which pop never removes, so
// styles.back() always exists.
ParagraphBuilder::ParagraphBuilder (const ParagraphStyle& style, sk_sp<FontCollection> fontCollection)
    : paragraphStyle (style), fonts (std::move (fontCollection)), styles{style.getTextStyle()}
{
}

void ParagraphBuilder::pop()
{
    if (styles.size() > 1)
        styles.pop_back();
}

void ParagraphBuilder::addText (const char* utf8) { addText (utf8, utf8 != nullptr ? std::strlen (utf8) : 0); }

void ParagraphBuilder::addText (const char* utf8, size_t length)
{
    // Null or empty input opens no block, so no block is ever empty.
    if (utf8 == nullptr || length == 0)
        return;
    // Every call opens a block at the current byte offset with the top style, even when the style
    // is the same as the last block's.
    blockStarts.emplace_back (text.size(), styles.back());
    text.append (utf8, length);
}

void ParagraphBuilder::addText (const std::u16string& utf16)
{
    const std::string utf8 = toUtf8 (utf16);
    addText (utf8.c_str(), utf8.size());
}

void ParagraphBuilder::Reset()
{
    text.clear();
    blockStarts.clear();
    // Only the stack returns to its base style; the paragraph style and font collection stay.
    styles.assign (1, paragraphStyle.getTextStyle());
}

// Byte range [start, end) of the text with the style it was added in.
struct Paragraph::Block
{
    size_t start, end;
    TextStyle style;
};

std::unique_ptr<Paragraph> ParagraphBuilder::Build()
{
    std::vector<Paragraph::Block> blocks;
    // Each block runs to the next block's start and the last one to the end of the text: adding
    // "ab" then "cde" gives [0, 2) and [2, 5). The builder keeps its own text and blocks.
    for (size_t i = 0; i < blockStarts.size(); ++i)
        blocks.push_back ({blockStarts[i].first, i + 1 < blockStarts.size() ? blockStarts[i + 1].first : text.size(),
                           blockStarts[i].second});
    return std::unique_ptr<Paragraph> (new Paragraph (text, std::move (blocks), paragraphStyle, fonts));
}

// --- Shaped text ------------------------------------------------------------------------------------

namespace
{
// Marks "no index": for glyph searches, and for the font run iterator before its first consume.
constexpr size_t kNone = std::numeric_limits<size_t>::max();

SkFourByteTag featureTag (const std::string& name)
{
    // Names are padded with spaces and cut to four characters: "ss1" becomes the tag "ss1 ".
    const std::string padded = (name + "    ").substr (0, 4);
    return SkSetFourByteTag (padded[0], padded[1], padded[2], padded[3]);
}

// Decodes the character at *offset and moves *offset past it.
SkUnichar utf8At (const std::string& text, size_t* offset)
{
    return detail::nextUnichar (text.data(), text.size(), SkTextEncoding::kUTF8, offset);
}
} // namespace

namespace detail
{
/** One shaped run of a hard line: glyphs in visual order, pens from the run's start. */
struct TextRun
{
    SkFont font;
    SkColor colour = SK_ColorBLACK;
    // Bidi level from the shaper; odd levels are right to left, as the queries test with level &
    // 1.
    uint8_t level = 0;
    size_t start = 0, end = 0; // UTF-8, whole text
    std::vector<SkGlyphID> glyphs;
    std::vector<SkScalar> pens;     // pen x before each glyph, from the run's start
    // Derived in shapeText from the next glyph's pen; the last glyph's comes from the run's total
    // advance.
    std::vector<SkScalar> advances; // per glyph
    // Shaping displacement: added to the pen x, and used as the y, when blobs are built.
    std::vector<SkPoint> offsets;
    std::vector<uint32_t> clusters; // UTF-8, whole text
    SkScalar advance = 0;
    SkFontMetrics metrics;
};
} // namespace detail

// Shaping results that outlive each layout: every run of the paragraph, and per hard line the
// indices of its runs, its clusters and its break opportunities.
struct Paragraph::Shaped
{
    using Run = detail::TextRun;

    struct Cluster
    {
        // Byte range of one shaped cluster in the whole text. Its width is the sum of its glyphs'
        // advances, and it counts as whitespace only when every character in it is whitespace.
        size_t start, end;
        SkScalar width;
        bool whitespace;
    };

    struct HardLine
    {
        size_t start, end;        // without the line feed
        std::vector<size_t> runs; // logical order
        std::vector<Cluster> clusters;
        std::vector<bool> breakBefore; // per cluster: a line may start there
        SkFontMetrics emptyMetrics;    // for a line without text
        SkFont emptyFont;
    };

    std::vector<Run> runs;
    std::vector<HardLine> hardLines;
};

struct Paragraph::Line
{
    struct Piece
    {
        // Points into the paragraph's shaped runs or into the line's own ellipsis runs.
        const Shaped::Run* run;
        size_t first, last; // glyph range [first, last) of the run
        SkScalar x, width;  // from the line's left edge
        // Glyph positions in the blob are relative to the line's left edge and to its baseline;
        // paint adds both.
        sk_sp<SkTextBlob> blob;
    };

    size_t hardLine = 0;
    size_t start = 0, end = 0; // UTF-8 text on the line
    SkScalar top = 0, height = 0, baseline = 0;
    SkScalar width = 0; // without trailing spaces
    // What the trailing whitespace adds beyond width; alignment lets it hang past the edge.
    SkScalar trailingSpaces = 0;
    std::vector<Piece> pieces; // visual order
    // Shaped ellipsis runs have start == end == the line's end, which is how the queries tell them
    // apart from text.
    std::vector<Shaped::Run> ellipsis;
};

namespace
{
/** Collects the shaper's runs with pen positions and offsets apart. */
class RunCollector final : public SkShaper::RunHandler
{
public:
    struct Run
    {
        SkFont font;
        uint8_t level;
        size_t start, end;
        std::vector<SkGlyphID> glyphs;
        std::vector<SkPoint> pens, offsets;
        std::vector<uint32_t> clusters;
        SkScalar advance;
    };
    std::vector<Run> runs;

    void beginLine() override {}
    void runInfo (const RunInfo&) override {}
    void commitRunInfo() override {}
    // The shaper writes glyphs, pen positions, offsets and clusters straight into the vectors
    // sized here. Positions and clusters are relative to the shaped substring, and shapeText
    // shifts them to the whole text.
    Buffer runBuffer (const RunInfo& info) override
    {
        Run& run = runs.emplace_back();
        run.font = info.fFont;
        run.level = info.fBidiLevel;
        run.start = info.utf8Range.begin();
        run.end = info.utf8Range.end();
        run.advance = info.fAdvance.fX;
        run.glyphs.resize (info.glyphCount);
        run.pens.resize (info.glyphCount);
        run.offsets.resize (info.glyphCount);
        run.clusters.resize (info.glyphCount);
        return {run.glyphs.data(), run.pens.data(), run.offsets.data(), run.clusters.data(), {}};
    }
    void commitRunBuffer (const RunInfo&) override {}
    void commitLine() override {}
};

/** Font runs decided beforehand, one per typeface change or style block. */
class PlannedFontRuns final : public SkShaper::FontRunIterator
{
public:
    struct Entry
    {
        // Byte offset, relative to the shaped substring, at which this font's run ends.
        size_t end;
        SkFont font;
    };
    explicit PlannedFontRuns (std::vector<Entry> e) : entries (std::move (e)) {}
    // The first consume moves from kNone to entry 0, and later ones step on but never past the
    // last entry. The entries must not be empty, since every accessor reads one.
    void consume() override { index = index == kNone ? 0 : std::min (index + 1, entries.size() - 1); }
    size_t endOfCurrentRun() const override { return entries[index == kNone ? 0 : index].end; }
    // True once the current entry is the last one.
    bool atEnd() const override { return index != kNone && index + 1 >= entries.size(); }
    const SkFont& currentFont() const override { return entries[index == kNone ? 0 : index].font; }

private:
    std::vector<Entry> entries;
    size_t index = kNone;
};

// Paragraph text renders antialiased, unhinted and with subpixel positioning.
SkFont paragraphFont (sk_sp<SkTypeface> typeface, SkScalar size)
{
    SkFont font (std::move (typeface), size);
    font.setEdging (SkFont::Edging::kAntiAlias);
    font.setHinting (SkFontHinting::kNone);
    font.setSubpixel (true);
    return font;
}

std::vector<detail::TextRun> shapeText (const std::string& text, size_t start, size_t end,
                                        const std::vector<PlannedFontRuns::Entry>& fontPlan,
                                        const std::vector<SkShaper::Feature>& features, uint8_t level)
{
    const char* utf8 = text.data() + start;
    const size_t bytes = end - start;
    PlannedFontRuns fontRuns (fontPlan);
    auto bidi = SkShaper::MakeBiDiRunIterator (utf8, bytes, level);
    auto script = SkShaper::MakeScriptRunIterator (utf8, bytes, SkSetFourByteTag ('Z', 'y', 'y', 'y'));
    auto language = SkShaper::MakeStdLanguageRunIterator (utf8, bytes);
    RunCollector collector;
    // Without a bidi iterator no runs are produced. The width is unbounded so that the shaper
    // never wraps; line breaking happens in layout.
    if (bidi != nullptr)
        SkShaper::Make()->shape (utf8, bytes, fontRuns, *bidi, *script, *language, features.data(), features.size(),
                                 std::numeric_limits<SkScalar>::max(), &collector);
    std::vector<detail::TextRun> runs;
    for (auto& c : collector.runs)
    {
        detail::TextRun& run = runs.emplace_back();
        run.font = c.font;
        run.level = c.level;
        run.start = c.start + start;
        run.end = c.end + start;
        run.glyphs = std::move (c.glyphs);
        run.offsets = std::move (c.offsets);
        run.advance = c.advance;
        // Pens keep only x, and clusters become whole-text byte offsets.
        for (size_t g = 0; g < run.glyphs.size(); ++g)
        {
            run.pens.push_back (c.pens[g].fX);
            run.clusters.push_back (c.clusters[g] + static_cast<uint32_t> (start));
        }
        // A glyph's advance is the distance to the next pen, and the last glyph's is the distance
        // to the run's total: pens 0, 5, 12 with advance 20 give 5, 7, 8.
        for (size_t g = 0; g < run.glyphs.size(); ++g)
            run.advances.push_back ((g + 1 < run.pens.size() ? run.pens[g + 1] : run.advance) - run.pens[g]);
        run.font.getMetrics (&run.metrics);
    }
    // Sorting by start puts runs in logical text order, whatever order the shaper reported them
    // in.
    std::sort (runs.begin(), runs.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    return runs;
}
} // namespace

Paragraph::Paragraph (std::string t, std::vector<Block> b, ParagraphStyle s, sk_sp<FontCollection> f)
    : text (std::move (t)), blocks (std::move (b)), style (std::move (s)), fonts (std::move (f))
{
    // UTF-16 index of every UTF-8 byte, for Skia's UTF-16 query indices.
    utf16At.assign (text.size() + 1, 0);
    uint32_t units = 0;
    // Every byte of a character gets that character's UTF-16 index, and the slot past the end
    // holds the total. For "a" followed by a four-byte character the table is 0, 1, 1, 1, 1, 3,
    // because a supplementary character takes two units.
    for (size_t offset = 0; offset < text.size();)
    {
        const size_t from = offset;
        const SkUnichar c = utf8At (text, &offset);
        for (size_t i = from; i < offset; ++i)
            utf16At[i] = units;
        units += U16_LENGTH (c);
    }
    utf16At[text.size()] = units;
}

Paragraph::~Paragraph() = default;

// Offsets past the text clamp to the total UTF-16 length.
size_t Paragraph::utf8ToUtf16 (size_t offset) const { return utf16At[std::min (offset, text.size())]; }

// lower_bound on the non-decreasing table. With 0, 1, 1, 1, 1, 3, offset 1 gives byte 1, while
// offset 2, inside a surrogate pair, gives byte 5, the next character's start.
size_t Paragraph::utf16ToUtf8 (size_t offset) const
{
    // The first byte whose UTF-16 index reaches the offset (the start of that character).
    return static_cast<size_t> (std::lower_bound (utf16At.begin(), utf16At.end(), static_cast<uint32_t> (offset)) -
                                utf16At.begin());
}

void Paragraph::shape()
{
    // Replaces any earlier shaping; layout calls this only while nothing is shaped yet.
    shaped = std::make_unique<Shaped>();
    // Base bidi level: 1 for a right-to-left paragraph, else 0.
    const uint8_t level = style.getTextDirection() == TextDirection::kRtl ? 1 : 0;

    // Linear search. An offset in no block, such as the end of the text, gets the last block, and
    // only a paragraph without blocks gets null.
    const auto blockAt = [this] (size_t offset) -> const Block*
    {
        for (const auto& b : blocks)
            if (offset >= b.start && offset < b.end)
                return &b;
        return blocks.empty() ? nullptr : &blocks.back();
    };
    // Font of a block's first resolved typeface at its size, or of the paragraph text style when
    // there is no block; it gives lines without text their metrics.
    const auto fontOfBlock = [this] (const Block* b)
    {
        const TextStyle& ts = b != nullptr ? b->style : style.getTextStyle();
        auto typefaces = fonts != nullptr ? fonts->findTypefaces (ts.getFontFamilies(), ts.getFontStyle())
                                          : std::vector<sk_sp<SkTypeface>>{};
        return paragraphFont (typefaces.empty() ? nullptr : typefaces.front(), ts.getFontSize());
    };

    for (size_t lineStart = 0;;)
    {
        // Each line feed ends a hard line, so "ab\n" gives [0, 2) and an empty [3, 3), and empty
        // text gives one empty hard line.
        const size_t feed = text.find ('\n', lineStart);
        const size_t lineEnd = feed == std::string::npos ? text.size() : feed;
        Shaped::HardLine& hard = shaped->hardLines.emplace_back();
        hard.start = lineStart;
        hard.end = lineEnd;
        hard.emptyFont = fontOfBlock (blockAt (lineStart));
        hard.emptyFont.getMetrics (&hard.emptyMetrics);

        if (lineEnd > lineStart)
        {
            // Typeface per character: the style's families in order, then the system's fallback.
            std::vector<PlannedFontRuns::Entry> plan;
            std::vector<SkShaper::Feature> features;
            for (const auto& b : blocks)
            {
                // Only the part of each block inside this hard line counts; offsets for the
                // features and the plan are relative to the line start.
                const size_t from = std::max (b.start, lineStart), to = std::min (b.end, lineEnd);
                if (from >= to)
                    continue;
                for (const auto& f : b.style.getFontFeatures())
                    features.push_back (
                        {featureTag (f.fName), static_cast<uint32_t> (f.fValue), from - lineStart, to - lineStart});
                const auto typefaces = fonts != nullptr
                                           ? fonts->findTypefaces (b.style.getFontFamilies(), b.style.getFontStyle())
                                           : std::vector<sk_sp<SkTypeface>>{};
                sk_sp<SkTypeface> current = typefaces.empty() ? nullptr : typefaces.front();
                sk_sp<SkTypeface> fallback;
                for (size_t offset = from; offset < to;)
                {
                    const size_t charStart = offset;
                    const SkUnichar u = utf8At (text, &offset);
                    sk_sp<SkTypeface> chosen = current;
                    // Blank characters keep the current typeface, so spaces and controls never
                    // split a run or ask for a fallback.
                    const bool blank = u_isUWhiteSpace (u) || u_iscntrl (u) ||
                                       u_hasBinaryProperty (u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
                    // When the current typeface lacks the character, the first of the style's
                    // typefaces that has it wins.
                    if (!blank && (chosen == nullptr || chosen->unicharToGlyph (u) == 0))
                    {
                        chosen = nullptr;
                        for (const auto& t : typefaces)
                            if (t->unicharToGlyph (u) != 0)
                            {
                                chosen = t;
                                break;
                            }
                        // One fallback for the whole stretch that the style's fonts lack, so that
                        // no word is split between two fonts.
                        std::vector<SkUnichar> stretch;
                        if (chosen == nullptr)
                            stretch = fallbackStretch (text.data(), text.size(), charStart,
                                                       [&typefaces] (SkUnichar c)
                                                       {
                                                           return std::any_of (typefaces.begin(), typefaces.end(),
                                                                               [c] (const auto& t)
                                                                               { return t->unicharToGlyph (c) != 0; });
                                                       });
                        // A fallback found earlier is reused while it covers every character of
                        // the new stretch. Otherwise the collection is asked again, and fallback
                        // may become null. If nothing has the character, the current typeface
                        // stays.
                        if (chosen == nullptr && fallback != nullptr &&
                            std::all_of (stretch.begin(), stretch.end(),
                                         [&fallback] (SkUnichar c) { return fallback->unicharToGlyph (c) != 0; }))
                            chosen = fallback;
                        if (chosen == nullptr && fonts != nullptr)
                            if ((fallback = fonts->defaultFallback (u, stretch, b.style.getFontStyle(), "")))
                                chosen = fallback;
                        if (chosen == nullptr)
                            chosen = current;
                    }
                    const SkFont font = paragraphFont (chosen, b.style.getFontSize());
                    // A run ends at a typeface change and at every style block's end.
                    if (!plan.empty() && charStart != from && plan.back().font.getTypeface() == font.getTypeface())
                        plan.back().end = offset - lineStart;
                    else
                        plan.push_back ({offset - lineStart, font});
                    current = chosen;
                }
            }
            auto runs = shapeText (text, lineStart, lineEnd, plan, features, level);
            for (auto& run : runs)
            {
                const Block* b = blockAt (run.start);
                // A run takes the colour of the block where it starts; plan entries end at every
                // block end.
                run.colour = b != nullptr ? b->style.getColor() : style.getTextStyle().getColor();
                // Hard lines keep indices into the run list that all lines share.
                hard.runs.push_back (shaped->runs.size());
                shaped->runs.push_back (std::move (run));
            }
        }
        if (feed == std::string::npos)
            break;
        lineStart = feed + 1;
    }

    // Clusters in logical order with their widths, and where ICU allows a line to start.
    std::vector<UChar> utf16;
    for (size_t offset = 0; offset < text.size();)
    {
        const SkUnichar c = utf8At (text, &offset);
        if (U_IS_BMP (c))
            utf16.push_back (static_cast<UChar> (c));
        else
            utf16.push_back (U16_LEAD (c)), utf16.push_back (U16_TRAIL (c));
    }
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaker = ubrk_open (UBRK_LINE, "", utf16.data(), static_cast<int32_t> (utf16.size()), &status);
    // Indexed by UTF-8 byte. If ICU fails, no byte is marked and layout can only cut where the
    // width runs out.
    std::vector<bool> breakAt (text.size() + 1, false);
    if (U_SUCCESS (status))
    {
        for (int32_t b = ubrk_first (breaker); b != UBRK_DONE; b = ubrk_next (breaker))
            breakAt[utf16ToUtf8 (static_cast<size_t> (b))] = true;
        ubrk_close (breaker);
    }
    for (auto& hard : shaped->hardLines)
    {
        for (size_t r : hard.runs)
        {
            const Shaped::Run& run = shaped->runs[r];
            std::vector<std::pair<uint32_t, SkScalar>> widths; // cluster start -> width
            // Glyphs that share a cluster value add up into one cluster width, as with a base
            // letter and its mark.
            for (size_t g = 0; g < run.glyphs.size(); ++g)
            {
                auto found = std::find_if (widths.begin(), widths.end(),
                                           [&] (const auto& w) { return w.first == run.clusters[g]; });
                if (found == widths.end())
                    widths.emplace_back (run.clusters[g], run.advances[g]);
                else
                    found->second += run.advances[g];
            }
            std::sort (widths.begin(), widths.end());
            for (size_t i = 0; i < widths.size(); ++i)
            {
                // A cluster ends where the next begins, and the last one at the run's end: one
                // glyph at byte 0 with the next cluster at byte 2 covers [0, 2).
                const size_t start = widths[i].first, end = i + 1 < widths.size() ? widths[i + 1].first : run.end;
                bool whitespace = true;
                for (size_t offset = start; offset < end;)
                    whitespace = u_isUWhiteSpace (utf8At (text, &offset)) && whitespace;
                // Runs come in logical order, so each hard line's clusters do too, and breakBefore
                // stays index-aligned with them.
                hard.clusters.push_back ({start, end, widths[i].second, whitespace});
                hard.breakBefore.push_back (breakAt[start]);
            }
        }
    }
}

void Paragraph::layout (SkScalar width)
{
    // Shaping depends only on the text and styles, so it runs once and later layouts at other
    // widths reuse it.
    if (shaped == nullptr)
        shape();
    laidOut = true;
    maxWidth = width;
    lines.clear();
    exceededMaxLines = false;
    maxIntrinsicWidth = minIntrinsicWidth = 0;

    // An ellipsis with no line limit means a single line; otherwise the style's limit applies.
    const size_t lineLimit = style.ellipsized() && style.unlimited_lines() ? 1 : style.getMaxLines();
    const SkScalar limit = width + 1e-4f; // rounding in the sums must not push a fitting word down

    // trimTrailing drops whitespace clusters at the end: widths 5, 5, 3 for "ab " give 10 trimmed
    // and 13 untrimmed.
    const auto spanWidth = [] (const std::vector<Shaped::Cluster>& c, size_t a, size_t b, bool trimTrailing)
    {
        while (trimTrailing && b > a && c[b - 1].whitespace)
            --b;
        SkScalar w = 0;
        for (size_t i = a; i < b; ++i)
            w += c[i].width;
        return w;
    };

    // Intrinsic widths do not depend on the layout width.
    for (const auto& hard : shaped->hardLines)
    {
        // Max intrinsic width is the widest hard line without trailing spaces; min intrinsic width
        // is the widest stretch between break opportunities, trimmed the same way.
        maxIntrinsicWidth = std::max (maxIntrinsicWidth, spanWidth (hard.clusters, 0, hard.clusters.size(), true));
        for (size_t a = 0; a < hard.clusters.size();)
        {
            size_t b = a + 1;
            // The stretch's first cluster is not checked for a break, so each stretch takes at
            // least one cluster.
            while (b < hard.clusters.size() && !hard.breakBefore[b])
                ++b;
            minIntrinsicWidth = std::max (minIntrinsicWidth, spanWidth (hard.clusters, a, b, true));
            a = b;
        }
    }

    SkScalar top = 0;
    const auto addLine = [&] (size_t h, size_t a, size_t b, bool withEllipsis)
    {
        const Shaped::HardLine& hard = shaped->hardLines[h];
        Line& line = lines.emplace_back();
        line.hardLine = h;
        // An empty line sits at the end of the previous cluster, or at the hard line's start when
        // there is none.
        line.start = a < b ? hard.clusters[a].start : hard.start;
        line.end = a < b ? hard.clusters[b - 1].end : hard.start;
        if (a == b && a > 0)
            line.start = line.end = hard.clusters[a - 1].end;

        // Pieces of runs on the line, in logical order, then in visual order by level.
        std::vector<Line::Piece> logical;
        for (size_t r : hard.runs)
        {
            const Shaped::Run& run = shaped->runs[r];
            size_t first = kNone, last = 0;
            // A piece takes the glyph range from the first to the last glyph whose cluster lies on
            // the line.
            for (size_t g = 0; g < run.glyphs.size(); ++g)
                if (run.clusters[g] >= line.start && run.clusters[g] < line.end)
                    first = std::min (first, g), last = g + 1;
            if (first == kNone)
                continue;
            SkScalar w = 0;
            for (size_t g = first; g < last; ++g)
                w += run.advances[g];
            logical.push_back ({&run, first, last, 0, w, nullptr});
        }
        if (withEllipsis)
        {
            // The ellipsis takes the font and colour of the last logical run on the line, or else
            // the empty-line font and the paragraph colour.
            const Shaped::Run* last = logical.empty() ? nullptr : logical.back().run;
            const SkFont font = last != nullptr ? last->font : hard.emptyFont;
            std::vector<PlannedFontRuns::Entry> plan{{style.getEllipsis().size(), font}};
            line.ellipsis = shapeText (style.getEllipsis(), 0, style.getEllipsis().size(), plan, {},
                                       style.getTextDirection() == TextDirection::kRtl ? 1 : 0);
            for (auto& run : line.ellipsis)
            {
                run.colour = last != nullptr ? last->colour : style.getTextStyle().getColor();
                // Zero-length ranges at the line's end let the queries tell ellipsis runs from
                // text.
                run.start = run.end = line.end;
                std::fill (run.clusters.begin(), run.clusters.end(), static_cast<uint32_t> (line.end));
            }
        }
        std::vector<UBiDiLevel> levels;
        for (const auto& p : logical)
            levels.push_back (p.run->level);
        std::vector<int32_t> order (logical.size());
        // ubidi_reorderVisual gives the logical index for each visual slot: levels 0, 1, 1 give
        // order 0, 2, 1, reversing the right-to-left runs.
        if (!logical.empty())
            ubidi_reorderVisual (levels.data(), static_cast<int32_t> (levels.size()), order.data());
        for (int32_t i : order)
            line.pieces.push_back (logical[static_cast<size_t> (i)]);
        for (const auto& run : line.ellipsis)
        {
            const Line::Piece piece{&run, 0, run.glyphs.size(), 0, run.advance, nullptr};
            // The ellipsis goes at the visual end: on the left in a right-to-left paragraph, on
            // the right otherwise.
            if (style.getTextDirection() == TextDirection::kRtl)
                line.pieces.insert (line.pieces.begin(), piece);
            else
                line.pieces.push_back (piece);
        }

        SkScalar x = 0, ascent = 0, descent = 0, leading = 0;
        for (auto& piece : line.pieces)
        {
            // Pieces sit side by side from x = 0, and the line's height follows the largest
            // ascent, descent and leading among them.
            piece.x = x;
            x += piece.width;
            ascent = std::max (ascent, -piece.run->metrics.fAscent);
            descent = std::max (descent, piece.run->metrics.fDescent);
            leading = std::max (leading, piece.run->metrics.fLeading);
            SkTextBlobBuilder builder;
            const auto& buffer = builder.allocRunPos (piece.run->font, static_cast<int> (piece.last - piece.first));
            for (size_t g = piece.first; g < piece.last; ++g)
            {
                buffer.glyphs[g - piece.first] = piece.run->glyphs[g];
                // Glyph x is the piece start, plus the pen distance from the piece's first glyph,
                // plus the shaping offset.
                buffer.points()[g - piece.first] = {piece.x + piece.run->pens[g] - piece.run->pens[piece.first] +
                                                        piece.run->offsets[g].fX,
                                                    piece.run->offsets[g].fY};
            }
            piece.blob = builder.make();
        }
        if (line.pieces.empty())
        {
            // A line without pieces still gets the height of its hard line's empty-line font.
            ascent = -hard.emptyMetrics.fAscent;
            descent = hard.emptyMetrics.fDescent;
            leading = hard.emptyMetrics.fLeading;
        }
        const SkScalar all = x;
        // Trailing whitespace is left out of width unless the line ends in an ellipsis: clusters
        // 5, 5, 3 with a final space give width 10 and trailingSpaces 3.
        line.width =
            withEllipsis ? all : all - (spanWidth (hard.clusters, a, b, false) - spanWidth (hard.clusters, a, b, true));
        line.trailingSpaces = all - line.width;
        line.top = top;
        line.height = ascent + descent + leading;
        // Half the leading goes above the ascent: ascent 10, descent 3 and leading 2 give height
        // 15 and baseline 11.
        line.baseline = leading / 2 + ascent;
        top += line.height;
        longestLine = std::max (longestLine, line.width);
    };

    longestLine = 0;
    // Lines fill in order until lineLimit is reached, and exceededMaxLines then stops the loop.
    for (size_t h = 0; h < shaped->hardLines.size() && !exceededMaxLines; ++h)
    {
        const auto& clusters = shaped->hardLines[h].clusters;
        const bool laterText = h + 1 < shaped->hardLines.size();
        if (clusters.empty())
        {
            if (lines.size() >= lineLimit)
            {
                exceededMaxLines = true;
                break;
            }
            addLine (h, 0, 0, false);
            continue;
        }
        for (size_t a = 0; a < clusters.size();)
        {
            if (lines.size() >= lineLimit)
            {
                exceededMaxLines = true;
                break;
            }
            const bool lastAllowed = lines.size() + 1 == lineLimit;
            // Only the last allowed line takes the ellipsis, and only when later hard lines follow
            // or the rest does not fit.
            if (lastAllowed && style.ellipsized() &&
                (laterText || spanWidth (clusters, a, clusters.size(), true) > limit))
            {
                // The last line takes what fits of the rest, cut at a character, then the ellipsis.
                std::vector<PlannedFontRuns::Entry> plan{
                    {style.getEllipsis().size(),
                     paragraphFont (shaped->runs[shaped->hardLines[h].runs.back()].font.refTypeface(),
                                    shaped->runs[shaped->hardLines[h].runs.back()].font.getSize())}};
                // The ellipsis is measured in the font of the hard line's last run. Clusters then
                // come off the end until text plus ellipsis fit, and trailing spaces are dropped.
                SkScalar ellipsisWidth = 0;
                for (const auto& run : shapeText (style.getEllipsis(), 0, style.getEllipsis().size(), plan, {}, 0))
                    ellipsisWidth += run.advance;
                size_t b = clusters.size();
                while (b > a && spanWidth (clusters, a, b, true) + ellipsisWidth > limit)
                    --b;
                while (b > a && clusters[b - 1].whitespace)
                    --b;
                addLine (h, a, b, true);
                // Text after the ellipsis line is never laid out, so the paragraph counts as
                // having exceeded its lines.
                exceededMaxLines = true;
                break;
            }
            // Greedy: whole words while they fit (trailing spaces may hang over), else characters.
            size_t b = a, lastBreak = a;
            SkScalar widthSoFar = 0;
            while (b < clusters.size())
            {
                // The first cluster always goes on, so every line makes progress even when it is
                // wider than the limit. Whitespace is always admitted and may hang past the limit.
                if (b > a && !clusters[b].whitespace && widthSoFar + clusters[b].width > limit)
                    break;
                widthSoFar += clusters[b].width;
                ++b;
                // lastBreak remembers the last opportunity after a. With limit 10, clusters "ab
                // cd" each 3 wide and a break before "c", the loop stops at "c" with width 9, and
                // the line ends at index 3.
                if (b < clusters.size() && shaped->hardLines[h].breakBefore[b])
                    lastBreak = b;
            }
            // If the line ends inside the hard line, it wraps at the last opportunity; without one
            // it is cut where the width ran out.
            if (b < clusters.size() && lastBreak > a)
                b = lastBreak;
            addLine (h, a, b, false);
            a = b;
        }
    }
    // A line limit of zero adds no line above; this one empty line gives the queries something to
    // read.
    if (lines.empty())
        addLine (0, 0, 0, false);
    height = top;
}

SkScalar Paragraph::lineLeft (const Line& line) const
{
    // With an unbounded width there is no edge to align to, so every line starts at 0.
    if (!std::isfinite (maxWidth))
        return 0;
    switch (style.effective_align())
    {
        case TextAlign::kRight:
            // Width excludes trailing spaces, so right and centre alignment let them hang past the
            // edge.
            return maxWidth - line.width;
        case TextAlign::kCenter:
            return (maxWidth - line.width) / 2;
        case TextAlign::kLeft:
        case TextAlign::kStart:
        case TextAlign::kEnd:
            break;
    }
    return 0;
}

// lineLeft reads the alignment at paint and query time, so no new layout is needed.
void Paragraph::updateTextAlign (TextAlign align) { style.setTextAlign (align); }

void Paragraph::paint (SkCanvas* canvas, SkScalar x, SkScalar y)
{
    // Nothing is drawn before the first layout.
    if (canvas == nullptr || !laidOut)
        return;
    for (const auto& line : lines)
        for (const auto& piece : line.pieces)
        {
            SkPaint paint;
            paint.setAntiAlias (true);
            paint.setColor (piece.run->colour);
            // One draw per piece, each in its run's colour, shifted by the line's alignment and
            // baseline.
            canvas->drawTextBlob (piece.blob, x + lineLeft (line), y + line.top + line.baseline, paint);
        }
}

// The first line's baseline, or 0 without lines.
SkScalar Paragraph::getAlphabeticBaseline() const { return lines.empty() ? 0 : lines.front().baseline; }

size_t Paragraph::lineNumber() const { return lines.size(); }

std::vector<TextBox> Paragraph::getRectsForRange (unsigned start, unsigned end, RectHeightStyle heightStyle,
                                                  RectWidthStyle) const
{
    std::vector<TextBox> boxes;
    // Caller offsets are UTF-16; an empty or reversed range gives no boxes.
    const size_t from = utf16ToUtf8 (start), to = utf16ToUtf8 (end);
    if (from >= to)
        return boxes;
    for (const auto& line : lines)
        for (const auto& piece : line.pieces)
        {
            const Shaped::Run& run = *piece.run;
            SkScalar left = std::numeric_limits<SkScalar>::max(), right = std::numeric_limits<SkScalar>::lowest();
            for (size_t g = piece.first; g < piece.last; ++g)
                if (run.clusters[g] >= from && run.clusters[g] < to && run.start < run.end)
                {
                    const SkScalar gx = piece.x + run.pens[g] - run.pens[piece.first];
                    left = std::min (left, gx);
                    right = std::max (right, gx + run.advances[g]);
                }
            // One box per piece that holds part of the range; the width style argument has no
            // effect.
            if (left > right)
                continue;
            const SkScalar baseline = line.top + line.baseline, x = lineLeft (line);
            // Tight boxes span the run's own ascent to descent around the baseline; other height
            // styles take the full line.
            const SkRect rect = heightStyle == RectHeightStyle::kTight
                                    ? SkRect::MakeLTRB (x + left, baseline + run.metrics.fAscent, x + right,
                                                        baseline + run.metrics.fDescent)
                                    : SkRect::MakeLTRB (x + left, line.top, x + right, line.top + line.height);
            boxes.push_back ({rect, (run.level & 1) != 0 ? TextDirection::kRtl : TextDirection::kLtr});
        }
    return boxes;
}

PositionWithAffinity Paragraph::getGlyphPositionAtCoordinate (SkScalar dx, SkScalar dy) const
{
    if (lines.empty())
        return {};
    // Takes the first line whose bottom lies below dy, else the last line, so points past the
    // bottom land on the last line.
    const Line* line = &lines.back();
    for (const auto& l : lines)
        if (dy < l.top + l.height)
        {
            line = &l;
            break;
        }
    const auto& clusters = shaped->hardLines[line->hardLine].clusters;
    // End of the cluster that starts at the given byte, or that byte itself when no cluster starts
    // there.
    const auto clusterEnd = [&clusters] (size_t start)
    {
        for (const auto& c : clusters)
            if (c.start == start)
                return c.end;
        return start;
    };
    const auto at = [this] (size_t utf8, Affinity affinity) {
        return PositionWithAffinity{static_cast<int32_t> (utf8ToUtf16 (utf8)), affinity};
    };

    const SkScalar x = dx - lineLeft (*line);
    // Left of the line, or on an empty line, the position is the line's logical start, or its end
    // when the first piece is right to left.
    if (line->pieces.empty() || x < 0)
    {
        const bool rtl = !line->pieces.empty() && (line->pieces.front().run->level & 1) != 0;
        return at (rtl ? line->end : line->start, rtl ? Affinity::kUpstream : Affinity::kDownstream);
    }
    for (const auto& piece : line->pieces)
    {
        const Shaped::Run& run = *piece.run;
        const bool rtl = (run.level & 1) != 0;
        for (size_t g = piece.first; g < piece.last; ++g)
        {
            const SkScalar gx = piece.x + run.pens[g] - run.pens[piece.first];
            if (x >= gx + run.advances[g])
                continue;
            if (run.start == run.end) // the ellipsis stands for the cut text
                return at (line->end, Affinity::kUpstream);
            // The nearer glyph edge decides. In left-to-right text with a glyph at x 10 and
            // advance 8, x 12 gives the cluster start and x 15 its end; right-to-left text swaps
            // them.
            const bool leftHalf = x < gx + run.advances[g] / 2;
            const size_t start = run.clusters[g], finish = clusterEnd (start);
            if (leftHalf != rtl)
                return at (start, Affinity::kDownstream);
            return at (finish, Affinity::kUpstream);
        }
    }
    // Right of all pieces, the position is the end of a left-to-right line or the start of a
    // right-to-left one.
    const bool rtl = (line->pieces.back().run->level & 1) != 0;
    return at (rtl ? line->start : line->end, rtl ? Affinity::kDownstream : Affinity::kUpstream);
}

SkRange<size_t> Paragraph::getWordBoundary (unsigned offset) const
{
    // Offsets here are UTF-16 in and out, so the text is converted again.
    std::vector<UChar> utf16;
    for (size_t i = 0; i < text.size();)
    {
        const SkUnichar c = utf8At (text, &i);
        if (U_IS_BMP (c))
            utf16.push_back (static_cast<UChar> (c));
        else
            utf16.push_back (U16_LEAD (c)), utf16.push_back (U16_TRAIL (c));
    }
    // At or past the end the range is empty at the end; if ICU fails, the whole text counts as one
    // word.
    if (offset >= utf16.size())
        return {utf16.size(), utf16.size()};
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* words = ubrk_open (UBRK_WORD, "", utf16.data(), static_cast<int32_t> (utf16.size()), &status);
    if (U_FAILURE (status))
        return {0, utf16.size()};
    // following then preceding brackets the offset: in "hello world", offset 2 gives 5 and then 0,
    // so [0, 5).
    const int32_t end = ubrk_following (words, static_cast<int32_t> (offset));
    const int32_t start = ubrk_preceding (words, end);
    ubrk_close (words);
    return {static_cast<size_t> (start), static_cast<size_t> (end)};
}
} // namespace corvane::sk::textlayout
