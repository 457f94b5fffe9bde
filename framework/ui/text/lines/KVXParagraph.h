#pragma once

#include "dsp/handover/QNTChecked.h"
#include "framework/ui/text/fonts/KVXFont.h"
#include "framework/ui/textlayout/ParagraphBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace juce
{
/** Wrapping, multi-run text: the owner of a paragraph builder and of the paragraph built from it,
    laid out again only when its width or its text changes, and painted placed in a rectangle.

    Built and laid out on one thread (the message thread, or the drawing thread for painters that
    own their paragraphs); once handed to a painter through a `std::shared_ptr` it is only painted
    and queried. Movable, not copyable.
*/
class KVXParagraph
{
public:
    /** Where the last run left a list being filled by `beginStyledRun`. */
    struct RunState
    {
        int32 alignment = 0;
        bool active = false;
    };

    /** What `beginStyledRun` fills: its run state, the list of paragraphs, and the ARGB colour
        every run takes. */
    struct StyledRunContext
    {
        RunState* state = nullptr;
        std::vector<KVXParagraph>* paragraphs = nullptr;
        const uint32* textColour = nullptr;
    };

    /** Neither builder nor paragraph: `resetBuilder` must run before text can be added. */
    KVXParagraph() = default;

    KVXParagraph (KVXParagraph&&) noexcept = default;
    KVXParagraph& operator= (KVXParagraph&&) noexcept = default;

    /** The font collection every paragraph shares: the editor's typefaces under their family names
        (all font ids but 10 and 12), then the plug-in's fallback fonts and the system's
        fonts (KVXFallbackFontMgr). Made on first use; any thread. */
    static corvane::sk::sk_sp<corvane::sk::textlayout::FontCollection> fontCollection();

    /** Starts a new builder on the shared font collection, ending every cut line in "…" when
        `ellipsis` is set (with no line limit the paragraph is then one line). Drops the previous
        builder and paragraph; alignment 1, empty, not laid out. */
    void resetBuilder (bool ellipsis);

    /** Appends `text` (UTF-8) as a run in `font`'s family, size and text colour, with tabular
        figures so changing values do not jitter. The paragraph takes `font`'s alignment and must be
        laid out again. Does nothing without a builder. */
    void addText (const std::string& text, const KVXFont& font);

    /** Lays the text out at `width` points, building a new paragraph only when text was added or
        the width differs from the last layout (exact comparison). Alignment 0 is left, 2 right, 1
        centre, any other value left. Does nothing while empty. */
    void layout (float width);

    /** Draws the laid-out paragraph in `rect`, its layout box placed by `horizontal` and `vertical`
        (0 start, 2 end, any other value centre) and moved by the two offsets. Draws nothing when
        empty, never laid out, or changed since its last layout: a painter must not throw on the
        drawing thread. */
    void paint (corvane::sk::SkCanvas* canvas, corvane::sk::SkRect rect, int horizontal, int vertical) const;

    /** Adds one styled item to a list of paragraphs: a change of alignment (or an inactive state)
        starts a new paragraph, reusing a last paragraph that has no text yet; an empty `text` adds
        no run and leaves the state as it was. */
    static void beginStyledRun (const StyledRunContext& context, const char* text, KVXFont font);

    /** The laid-out paragraph for Skia's queries (height, longest line, ranges, positions); null
        before the first layout. */
    corvane::sk::textlayout::Paragraph* getParagraph() const noexcept { return paragraph.get(); }

    /** The width of the last layout; throws std::runtime_error "QNTChecked: value not valid" when
        not laid out since the last change. */
    float getLaidOutWidth() const { return laidOutWidth.get(); }

    /** 0 left, 1 centre, 2 right: the alignment of the font of the last run added. */
    int32 getAlignment() const noexcept { return alignment; }

    /** True while no run was added since the builder was started. */
    bool isEmpty() const noexcept { return empty; }

    /** Points added to the painting position. */
    float horizontalOffset = 0.0f;
    float verticalOffset = 0.0f;

    /** 1 when made; neither layout nor painting reads it. */
    float unusedFactor = 1.0f;

private:
    std::unique_ptr<corvane::sk::textlayout::Paragraph> paragraph;
    std::unique_ptr<corvane::sk::textlayout::ParagraphBuilder> builder;
    QNTChecked<float> laidOutWidth;
    int32 alignment = 1;
    bool empty = true;
};
} // namespace juce
