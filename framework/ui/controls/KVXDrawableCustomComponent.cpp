/*
 * A popup-menu item that draws a drawing list instead of text. Its ideal size is the normal
 * drawing's extent plus the left margin, at least the standard row height tall. paint draws the
 * look-and-feel's item background, then the normal or highlighted drawing through Skia. Size and
 * vertical placement both come from the normal drawing, so the highlighted one is drawn at the
 * same offset.
 */
#include "framework/ui/controls/KVXDrawableCustomComponent.h"

#include "framework/ui/colour/KVXLookAndFeel.h"
#include "framework/ui/skia/KVXSkiaJuceComponent.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace juce
{
namespace
{
// The menu's left margin, where a text item would show its tick.
constexpr float itemMargin = 16.0f;
} // namespace

KVXDrawableCustomComponent::KVXDrawableCustomComponent (KVDrawingList normalDrawing, KVDrawingList highlightedDrawing,
                                                        int standardItemHeight)
    : PopupMenu::CustomComponent (true), normal (std::move (normalDrawing)),
      highlighted (std::move (highlightedDrawing)), minimumHeight (standardItemHeight)
{
}

std::pair<int, int> KVXDrawableCustomComponent::drawingExtent() const
{
    bool any = false;
    corvane::sk::SkRect area;

    for (const auto& element : normal.elements)
    {
        const auto& own = element.bounds;
        const auto r = own.width() > 0 && own.height() > 0 ? own : element.path.getBounds();

        if (r.isEmpty())
            continue;

        area =
            any ? corvane::sk::SkRect::MakeLTRB (std::min (area.fLeft, r.fLeft), std::min (area.fTop, r.fTop),
                                                 std::max (area.fRight, r.fRight), std::max (area.fBottom, r.fBottom))
                : r;
        any = true;
    }

    // The extent is measured from the origin to the far edges and rounded up: an element at x = 10
    // that is 20.2 wide gives a width of 31.
    return {static_cast<int> (std::ceil (area.fRight)), static_cast<int> (std::ceil (area.fBottom))};
}

void KVXDrawableCustomComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    const auto [width, height] = drawingExtent();
    idealWidth = width + static_cast<int> (itemMargin);
    // An extent of 40 x 12 with a standard height of 22 gives 56 x 22.
    idealHeight = std::max (height, minimumHeight);
}

void KVXDrawableCustomComponent::paint (Graphics& g)
{
    auto& laf = dynamic_cast<KVXLookAndFeel&> (getLookAndFeel());
    const auto lit = isItemHighlighted();
    const auto* menuItem = getItem();
    // A 22-high row with a 12-high drawing gives a top of 5.
    const auto top = static_cast<float> (getHeight() - drawingExtent().second) * 0.5f;

    paintWithSkia (
        g,
        [this, &laf, lit, menuItem, top] (corvane::sk::SkCanvas* canvas)
        {
            // Without a menu item, only the drawing is drawn.
            if (menuItem != nullptr)
                laf.paintPopupMenuItem (canvas, getLocalBounds(), lit, *menuItem, PopupMenu::Options(), false);

            const auto saved = canvas->save();
            canvas->translate (itemMargin, top);
            (lit ? highlighted : normal).draw (canvas);
            canvas->restoreToCount (saved);
        },
        getLocalBounds().toFloat());
}
} // namespace juce
