#pragma once

#include "framework/ui/text/drawings/KVDrawingList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace juce
{
/** A popup-menu item that shows a drawing instead of a text (a choice control's values drawn as
    the drawing document has them). Painted through Skia over the look-and-feel's item background;
    the highlighted copy of the drawing is used while the item is highlighted. Message thread.
*/
class KVXDrawableCustomComponent : public PopupMenu::CustomComponent
{
public:
    /** The drawing as shown normally and while highlighted, in a row at least `standardItemHeight`
        points tall (the menu's standard item height: JUCE sizes a custom item by its ideal size
        alone, so a drawing shorter than a text row would otherwise make a squeezed row).
    */
    KVXDrawableCustomComponent (KVDrawingList normalDrawing, KVDrawingList highlightedDrawing,
                                int standardItemHeight = 0);

    /** The union of the drawing's element rectangles (an element's own rectangle when both its
        sides are positive, else its path's bounds), 16 points wider for the menu's margin, and at
        least the standard item height tall. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** The item background of the look-and-feel, which must be a `KVXLookAndFeel` (std::bad_cast
        otherwise), then the drawing 16 points in, centred in the row's height. */
    void paint (Graphics& g) override;

private:
    /** The drawing's width and height from the document's origin, whole points rounded up. */
    std::pair<int, int> drawingExtent() const;

    KVDrawingList normal;
    KVDrawingList highlighted;
    int minimumHeight;

    JUCE_DECLARE_NON_COPYABLE (KVXDrawableCustomComponent)
};
} // namespace juce
