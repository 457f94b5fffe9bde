/*
 * Draws the editor's own popup-menu items through Skia: a Header is measured and painted by a
 * KVXLookAndFeel as a menu item of its name, and a CustomComponent paints only a highlight behind
 * the child component it owns. addHeader names a Header after the title and hands it to the menu.
 * A CustomComponent reports its child's starting size, repaints on a timer and on each highlight
 * change, and on a press queues a delayed close of every open menu.
 */
#include "framework/editor/menus/KVXPopupMenu.h"

#include "framework/ui/canvas/paint/SkPaint.h"
#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/skia/KVXSkiaJuceComponent.h"

#include <algorithm>

namespace juce
{
namespace sk = corvane::sk;

// Header ----------------------------------------------------------------------------------------

KVXPopupMenu::Header::Header() : PopupMenu::CustomComponent (false) {}

// The false passed to the base means a click on the header does not trigger the menu.
KVXPopupMenu::Header::~Header() = default;

void KVXPopupMenu::Header::getIdealSize (int& width, int& height)
{
    // The name measured is the one addHeader set; without a KVXLookAndFeel the caller's width and
    // height stay as given.
    if (auto* kvxLookAndFeel = dynamic_cast<KVXLookAndFeel*> (&getLookAndFeel()))
        kvxLookAndFeel->measurePopupMenuItem (getName(), false, -1, width, height, PopupMenu::Options(), true);
}

void KVXPopupMenu::Header::paint (Graphics& g)
{
    paintWithSkia (
        g, [this] (sk::SkCanvas* canvas) { drawHeader (canvas); },
        Rectangle<int> (0, 0, getWidth(), getHeight()).toFloat());
}

void KVXPopupMenu::Header::drawHeader (sk::SkCanvas* canvas)
{
    auto* kvxLookAndFeel = dynamic_cast<KVXLookAndFeel*> (&getLookAndFeel());

    if (kvxLookAndFeel == nullptr)
        return;

    const Rectangle<int> area (0, 0, getWidth(), getHeight());

    // Outside a shown menu no item holds the header: draw an item of its text instead.
    if (const auto* heldItem = getItem())
    {
        kvxLookAndFeel->paintPopupMenuItem (canvas, area, false, *heldItem, PopupMenu::Options(), true);
    }
    else
    {
        PopupMenu::Item standIn (getName());
        kvxLookAndFeel->paintPopupMenuItem (canvas, area, false, standIn, PopupMenu::Options(), true);
    }
}

void KVXPopupMenu::addHeader (PopupMenu& menu, const String& title)
{
    auto header = std::make_unique<Header>();
    header->setName (title);
    // The name is set before the header is added, so measuring already sees the title; -1 is the
    // result id, and the title is also the item's text.
    menu.addCustomItem (-1, std::move (header), nullptr, title);
}

// CustomComponent -------------------------------------------------------------------------------

KVXPopupMenu::CustomComponent::CustomComponent (std::unique_ptr<Component> shown, int delayMs)
    : PopupMenu::CustomComponent (false), idealWidth (shown != nullptr ? shown->getWidth() : 0),
      idealHeight (shown != nullptr ? shown->getHeight() : 0), dismissDelayMs (delayMs), content (std::move (shown))
{
    // The sizes above are read from `shown` before it moves into `content`; the member order keeps
    // this true. A null child gives a 0 × 0 item and an empty Component, so getContent never
    // dereferences null.
    if (content == nullptr)
        content = std::make_unique<Component>();

    addAndMakeVisible (*content);
    // Repaints once every customItemRepaintMs (1000 ms) for as long as the item exists.
    startTimer (customItemRepaintMs);
}

KVXPopupMenu::CustomComponent::~CustomComponent()
{
    // The child is detached before the `content` member destroys it.
    stopTimer();
    removeAllChildren();
}

void KVXPopupMenu::CustomComponent::mouseDown (const MouseEvent&)
{
    // The lambda captures nothing, so the delayed dismissal does not depend on this item still
    // existing; a delay of 0 schedules nothing.
    if (dismissDelayMs != 0)
        Timer::callAfterDelay (dismissDelayMs, [] { PopupMenu::dismissAllActiveMenus(); });
}

void KVXPopupMenu::CustomComponent::paint (Graphics& g)
{
    if (!isItemHighlighted())
        return;

    const float width = static_cast<float> (getWidth());
    const float height = static_cast<float> (getHeight());
    paintWithSkia (
        g, [this, width, height] (sk::SkCanvas* canvas) { drawHighlight (canvas, width, height); },
        g.getClipBounds().toFloat().withPosition (0.0f, 0.0f));
}

void KVXPopupMenu::CustomComponent::drawHighlight (sk::SkCanvas* canvas, float width, float height) const
{
    if (!isItemHighlighted())
        return;

    sk::SkPaint paint;
    paint.setColor (static_cast<sk::SkColor> (findColour (PopupMenu::highlightedBackgroundColourId, false).getARGB()));
    // Inset by one pixel and clamped at zero: 40 × 20 gives the rectangle from (1, 1) to (39, 19),
    // and a width of 1 gives a width of zero.
    canvas->drawRect (
        sk::SkRect::MakeLTRB (1.0f, 1.0f, 1.0f + std::max (width - 2.0f, 0.0f), 1.0f + std::max (height - 2.0f, 0.0f)),
        paint);
}

void KVXPopupMenu::CustomComponent::getIdealSize (int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}

void KVXPopupMenu::CustomComponent::setHighlighted (bool shouldBeHighlighted)
{
    // The base records the state first, so the repaint that follows sees the new highlight.
    PopupMenu::CustomComponent::setHighlighted (shouldBeHighlighted);
    repaint();
}

void KVXPopupMenu::CustomComponent::timerCallback() { repaint(); }
} // namespace juce
