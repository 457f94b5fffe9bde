#pragma once

// Skia-like paragraph module over the text adapter: paragraph-wide settings.

#include "framework/ui/textlayout/TextStyle.h"

#include <cstddef>
#include <limits>

namespace corvane::sk::textlayout
{
/** Where lines sit within the layout width. Start and end follow the paragraph's direction. */
enum class TextAlign
{
    kLeft,
    kRight,
    kCenter,
    kStart,
    kEnd,
};

enum class TextDirection
{
    kRtl,
    kLtr,
};

/** The paragraph's base style (for text added before any push), alignment, direction, line limit
    and ellipsis. A value type; any thread. */
class ParagraphStyle
{
public:
    const TextStyle& getTextStyle() const { return fTextStyle; }
    void setTextStyle (const TextStyle& style) { fTextStyle = style; }

    TextAlign getTextAlign() const { return fTextAlign; }
    void setTextAlign (TextAlign align) { fTextAlign = align; }
    /** Start and end resolved by the direction. */
    TextAlign effective_align() const;

    TextDirection getTextDirection() const { return fTextDirection; }
    void setTextDirection (TextDirection direction) { fTextDirection = direction; }

    size_t getMaxLines() const { return fMaxLines; }
    /** The most lines laid out; text beyond them is dropped (and the last line ends in the
        ellipsis, when there is one). */
    void setMaxLines (size_t lines) { fMaxLines = lines; }
    bool unlimited_lines() const { return fMaxLines == std::numeric_limits<size_t>::max(); }

    /** UTF-8 text that ends a cut line ("…"); empty for none. With an ellipsis and no line limit
        the paragraph is a single line, as in Skia. */
    const std::string& getEllipsis() const { return fEllipsis; }
    void setEllipsis (const std::string& ellipsis) { fEllipsis = ellipsis; }
    void setEllipsis (const std::u16string& ellipsis);
    bool ellipsized() const { return !fEllipsis.empty(); }

private:
    TextStyle fTextStyle;
    TextAlign fTextAlign = TextAlign::kStart;
    TextDirection fTextDirection = TextDirection::kLtr;
    size_t fMaxLines = std::numeric_limits<size_t>::max();
    std::string fEllipsis;
};
} // namespace corvane::sk::textlayout
