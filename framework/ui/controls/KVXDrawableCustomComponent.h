#pragma once

#include "framework/ui/text/drawings/KVDrawingList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** A popup-menu item that shows a drawing instead of a text (a choice control's values drawn as
    the drawing document has them). Painted through Skia over the look-and-feel's item background;
    the highlighted copy of the drawing is used while the item is highlighted. Message thread.
*/
class KVXDrawableCustomComponent : public PopupMenu::CustomComponent
{
public:
    /** The drawing as shown normally and while highlighted. */
    KVXDrawableCustomComponent (KVDrawingList normalDrawing, KVDrawingList highlightedDrawing);

    /** The union of the drawing's element rectangles (an element's own rectangle when both its
        sides are positive, else its path's bounds), 16 points wider for the menu's margin. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** The item background of the look-and-feel, which must be a `KVXLookAndFeel` (std::bad_cast
        otherwise), then the drawing 16 points in. */
    void paint (Graphics& g) override;

private:
    KVDrawingList normal;
    KVDrawingList highlighted;

    JUCE_DECLARE_NON_COPYABLE (KVXDrawableCustomComponent)
};
} // namespace juce
