#pragma once

// Skia-like paragraph module over the text adapter: a laid-out, wrapping, multi-style text.

#include "framework/ui/canvas/surface/SkCanvas.h"
#include "framework/ui/textlayout/FontCollection.h"
#include "framework/ui/textlayout/ParagraphStyle.h"

#include <memory>

namespace corvane::sk::textlayout
{
/** A half-open range [start, end). */
template <typename T> struct SkRange
{
    T start = 0, end = 0;
    T width() const { return end - start; }
    friend bool operator== (const SkRange&, const SkRange&) = default;
};

enum class RectHeightStyle
{
    kTight, ///< each box spans its run's font ascent to descent
    kMax,   ///< each box spans its whole line
};

enum class RectWidthStyle
{
    kTight, ///< each box spans only the glyphs of the range
};

struct TextBox
{
    SkRect rect;
    TextDirection direction;
};

enum class Affinity
{
    kUpstream,   ///< the position belongs to the character before it
    kDownstream, ///< the position belongs to the character after it
};

struct PositionWithAffinity
{
    int32_t position = 0; ///< UTF-16 index
    Affinity affinity = Affinity::kDownstream;
};

/** Styled UTF-8 text broken into lines at a width: ICU's line breaks, BiDi reordering per line,
    shaping through SkShaper, typefaces from a FontCollection with per-character fallback. A line
    is as high as the largest ascent + descent + leading of its fonts. Text indices in queries are
    UTF-16 code units, as in Skia. Made by ParagraphBuilder::Build; belongs to one thread at a time
    (laid out by one, then painted and queried by any one). */
class Paragraph
{
public:
    ~Paragraph();

    /** Breaks the text into lines no wider than `width` (whole words where they fit, else
        characters) and places them; shaping happens on the first layout only. */
    void layout (SkScalar width);
    /** Draws the lines with the top-left corner of the layout box at (x, y). Nothing before the
        first layout. */
    void paint (SkCanvas* canvas, SkScalar x, SkScalar y);
    /** Changes the alignment of the laid-out lines (no new layout needed). */
    void updateTextAlign (TextAlign align);

    SkScalar getMaxWidth() const { return maxWidth; }
    /** Sum of the line heights. */
    SkScalar getHeight() const { return height; }
    /** The widest line without its trailing spaces. */
    SkScalar getLongestLine() const { return longestLine; }
    /** The widest unbroken line of the text (every hard line on one line). */
    SkScalar getMaxIntrinsicWidth() const { return maxIntrinsicWidth; }
    /** The widest word. */
    SkScalar getMinIntrinsicWidth() const { return minIntrinsicWidth; }
    /** The first line's baseline below the top. */
    SkScalar getAlphabeticBaseline() const;
    size_t lineNumber() const;
    /** True when the line limit (or an ellipsis) dropped text. */
    bool didExceedMaxLines() const { return exceededMaxLines; }

    /** A box around the glyphs of the UTF-16 range [start, end) for every run piece of every line
        it covers, in line order and left to right. */
    std::vector<TextBox> getRectsForRange (unsigned start, unsigned end, RectHeightStyle heightStyle,
                                           RectWidthStyle widthStyle) const;
    /** The text position (UTF-16) nearest to the point (layout box coordinates): the line at dy
        (the first above the text, the last below it), then the character edge nearest to dx. */
    PositionWithAffinity getGlyphPositionAtCoordinate (SkScalar dx, SkScalar dy) const;
    /** The UTF-16 range of the word (or run of spaces or punctuation, by ICU's word breaks) that
        contains `offset`; empty at the end of the text. */
    SkRange<size_t> getWordBoundary (unsigned offset) const;

private:
    friend class ParagraphBuilder;
    struct Block;
    struct Shaped;
    struct Line;

    Paragraph (std::string text, std::vector<Block> blocks, ParagraphStyle style, sk_sp<FontCollection> fonts);

    void shape();
    SkScalar lineLeft (const Line& line) const;
    size_t utf8ToUtf16 (size_t offset) const;
    size_t utf16ToUtf8 (size_t offset) const;

    std::string text;
    std::vector<Block> blocks;
    ParagraphStyle style;
    sk_sp<FontCollection> fonts;
    std::unique_ptr<Shaped> shaped;
    std::vector<Line> lines;
    std::vector<uint32_t> utf16At; // per UTF-8 byte (and the end), its UTF-16 index
    SkScalar maxWidth = 0, height = 0, longestLine = 0, maxIntrinsicWidth = 0, minIntrinsicWidth = 0;
    bool exceededMaxLines = false;
    bool laidOut = false;
};
} // namespace corvane::sk::textlayout
