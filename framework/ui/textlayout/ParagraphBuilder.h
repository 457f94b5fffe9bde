#pragma once

// Skia-like paragraph module over the text adapter: building a paragraph run by run.

#include "framework/ui/textlayout/Paragraph.h"

namespace corvane::sk::textlayout
{
/** Collects text with a stack of styles and builds paragraphs from it. Build() leaves the text
    in place, so the same builder can build again (a new paragraph to lay out at another width).
    One thread at a time. */
class ParagraphBuilder
{
public:
    static std::unique_ptr<ParagraphBuilder> make (const ParagraphStyle& style, sk_sp<FontCollection> fontCollection);

    /** Text added from now on takes `style`, until the matching pop(). */
    void pushStyle (const TextStyle& style) { styles.push_back (style); }
    /** Returns to the style before the last push; the paragraph's own style is never popped. */
    void pop();
    const TextStyle& peekStyle() const { return styles.back(); }

    /** Appends UTF-8 text in the current style. */
    void addText (const char* text);
    void addText (const char* text, size_t length);
    void addText (const std::u16string& text);

    /** A paragraph of everything added so far (laid out by its own layout()). */
    std::unique_ptr<Paragraph> Build();
    /** Drops the text; the style stack returns to the paragraph style. */
    void Reset();

private:
    ParagraphBuilder (const ParagraphStyle& style, sk_sp<FontCollection> fontCollection);

    ParagraphStyle paragraphStyle;
    sk_sp<FontCollection> fonts;
    std::vector<TextStyle> styles;
    std::string text;
    std::vector<std::pair<size_t, TextStyle>> blockStarts; // UTF-8 start and style of each block
};
} // namespace corvane::sk::textlayout
