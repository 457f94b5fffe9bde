/*
 * Pairs a message-thread link with a drawing-thread painter. setLink keeps the address and passes
 * the text through a shared slot and a changed flag. paint reshapes only after that flag was set,
 * then draws the underline and the text.
 */
#include "framework/ui/widgets/text/KVXClickableLink.h"

#include "platform/web/KVXWebPageLauncher.h"

namespace juce
{
namespace sk = corvane::sk;

KVXClickableLink::KVXClickableLink() : painterOwner (std::make_shared<Painter>()), painter (painterOwner.get())
{
    setPainter (painterOwner);
}

KVXClickableLink::~KVXClickableLink() = default;

void KVXClickableLink::setLink (const std::string& text, const String& newAddress)
{
    address = newAddress;
    painter->setText (text);
    // The dirty flag asks for a repaint; reshaping waits for paint.
    scaffold->dirty.store (true);
}

void KVXClickableLink::mouseEnter (const MouseEvent&) { setMouseCursor (MouseCursor::PointingHandCursor); }

void KVXClickableLink::mouseDown (const MouseEvent&)
{
    // Never juce::URL::launchInDefaultBrowser: it hands the address to a shell.
    if (address.isNotEmpty())
        KVXWebPageLauncher::open (address.toStdString());
}

// Painter --------------------------------------------------------------------------------------------

const KVXFont& KVXClickableLink::Painter::textFont()
{
    static const KVXFont font (2, 0xffffffffu, 1, 0xff111111u, 0, 20.0f);
    return font;
}

void KVXClickableLink::Painter::setText (std::string newText)
{
    text.store (std::make_shared<std::string> (std::move (newText)));
    textChanged.store (true);
}

void KVXClickableLink::Painter::paint (sk::SkCanvas* canvas)
{
    if (canvas == nullptr || scaffold == nullptr)
        return;

    // The flag is cleared before the text is read. A setText landing in between sets it again, so
    // the next frame shapes once more.
    if (textChanged.exchange (false))
        if (const auto current = text.load())
            shaped.shape (*current, textFont());

    if (shaped.blob == nullptr)
        return;

    const float width = static_cast<float> (scaffold->bounds.getWidth());
    const float height = static_cast<float> (scaffold->bounds.getHeight());
    const auto& b = shaped.bounds;

    // Alignment 1 centres the ink, 2 puts its right at the edge, and any other value puts its left
    // at 0. A width of 100 with ink from 2 to 62, centred, gives x = 18, so the ink runs from 20
    // to 80.
    float x = -b.fLeft;
    if (shaped.font.alignment == 1)
        x = width / 2.0f - (b.fLeft + b.fRight) / 2.0f;
    else if (shaped.font.alignment == 2)
        x = width - b.fRight;

    // The ink is centred vertically, then raised 2 points.
    const float y = height / 2.0f - (b.fTop + b.fBottom) / 2.0f - 2.0f;

    sk::SkPaint underline;
    underline.setAntiAlias (true);
    underline.setStroke (true);
    underline.setStrokeWidth (underlineWidth);
    underline.setColor (underlineColour);
    const float lineY = b.fBottom + y + underlineGap;
    canvas->drawLine (b.fLeft + x, lineY, b.fRight + x, lineY, underline);

    shaped.draw (canvas, {x, y});
}
} // namespace juce
