#include "framework/ui/text/lines/KVXParagraph.h"

#include "framework/ui/text/fonts/KVXFallbackFontMgr.h"
#include "framework/ui/textlayout/TypefaceFontProvider.h"

namespace juce
{
namespace sk = corvane::sk;
namespace tl = corvane::sk::textlayout;

namespace
{
const char* familyNameOf (int fontId)
{
    // Ids outside the table draw in the id 0 typeface, so they take its family.
    const bool known = fontId >= 0 && fontId < KVXFont::numFontIds;
    return KVXFont::familyNames()[static_cast<size_t> (known ? fontId : 0)];
}

tl::TextAlign textAlignOf (int32 alignment)
{
    switch (alignment)
    {
        case 1:
            return tl::TextAlign::kCenter;
        case 2:
            return tl::TextAlign::kRight;
        default:
            return tl::TextAlign::kLeft;
    }
}

// Placement of a box of `size` between `start` and `end`: 0 start, 2 end, any other mode centred.
float place (int mode, float start, float end, float size)
{
    if (mode == 0)
        return start;
    if (mode == 2)
        return end - size;
    return start + (end - start) * 0.5f - size * 0.5f;
}
} // namespace

sk::sk_sp<tl::FontCollection> KVXParagraph::fontCollection()
{
    static const auto collection = []
    {
        auto provider = sk::sk_make_sp<tl::TypefaceFontProvider>();
        // Ids 10 and 12 stay unregistered on purpose: their runs take a system font.
        for (const int id : {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 13, 11})
            provider->registerTypeface (KVXFont::getTypeface (id), KVXFont::familyNames()[static_cast<size_t> (id)]);

        auto fonts = sk::sk_make_sp<tl::FontCollection>();
        fonts->setAssetFontManager (std::move (provider));
        // Per-character fallback asks the plug-in's fallback fonts before the system's.
        fonts->setDefaultFontManager (KVXFallbackFontMgr::shared());
        return fonts;
    }();
    return collection;
}

void KVXParagraph::resetBuilder (bool ellipsis)
{
    laidOutWidth = QNTChecked<float>(); // braces alone would store a valid 0
    alignment = 1;
    empty = true;

    tl::ParagraphStyle style;
    if (ellipsis)
        style.setEllipsis (std::string ("\xe2\x80\xa6"));

    paragraph.reset();
    builder = tl::ParagraphBuilder::make (style, fontCollection());
}

void KVXParagraph::addText (const std::string& text, const KVXFont& font)
{
    if (builder == nullptr)
        return;

    tl::TextStyle style;
    style.setFontFamilies ({familyNameOf (font.fontId)});
    style.setFontSize (font.size);
    style.setColor (font.textColour);
    style.addFontFeature ("tnum", 1);

    builder->pushStyle (style);
    builder->addText (text.c_str(), text.size());
    builder->pop();

    alignment = font.alignment;
    laidOutWidth = QNTChecked<float>(); // braces alone would store a valid 0
    empty = false;
}

void KVXParagraph::layout (float width)
{
    if (empty || (laidOutWidth.isValid() && laidOutWidth.get() == width))
        return;

    laidOutWidth = width;
    paragraph = builder->Build();
    paragraph->updateTextAlign (textAlignOf (alignment));
    paragraph->layout (width);
}

void KVXParagraph::paint (sk::SkCanvas* canvas, sk::SkRect rect, int horizontal, int vertical) const
{
    // Text added since the last layout leaves no valid width; drawing nothing keeps a forgotten
    // layout from ending the host through an exception on the drawing thread.
    if (paragraph == nullptr || empty || !laidOutWidth.isValid() || canvas == nullptr)
        return;

    const float width = laidOutWidth.get();
    const float x = place (horizontal, rect.fLeft, rect.fRight, width) + horizontalOffset;
    const float y = place (vertical, rect.fTop, rect.fBottom, paragraph->getHeight()) + verticalOffset;
    paragraph->paint (canvas, x, y);
}

void KVXParagraph::beginStyledRun (const StyledRunContext& context, const char* text, KVXFont font)
{
    auto& state = *context.state;
    auto& paragraphs = *context.paragraphs;

    if (!state.active || state.alignment != font.alignment)
    {
        if (paragraphs.empty() || !paragraphs.back().empty)
            paragraphs.emplace_back().resetBuilder (false);
    }

    if (text == nullptr || *text == '\0')
        return;

    font.textColour = *context.textColour;
    paragraphs.back().addText (text, font);
    state.alignment = font.alignment;
    state.active = true;
}
} // namespace juce
