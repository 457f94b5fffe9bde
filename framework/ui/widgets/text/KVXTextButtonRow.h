#pragma once

#include "framework/ui/skia/KVXMetaComponent.h"
#include "framework/ui/widgets/text/KVXTextButton.h"

#include <memory>
#include <vector>

namespace juce
{
/** A row of two-state text buttons with ids 0, 1, …, side by side below a top margin, as the
    dialogs put their answer buttons. The row takes no clicks itself; its buttons do. Message
    thread.
*/
class KVXTextButtonRow : public KVXMetaComponent
{
public:
    /** Makes `numButtons` buttons, places them and sizes the row around them. */
    explicit KVXTextButtonRow (unsigned int numButtons = 2);

    /** Removes the buttons from the row before they are released. */
    ~KVXTextButtonRow() override;

    /** The buttons, by id. */
    std::vector<std::shared_ptr<KVXTextButton>> buttons;

    /** The layout the row was made with, in points. */
    const int buttonWidth = 80;
    const int buttonHeight = 24;
    const int gap = 6;
    const int topMargin = 8;

    JUCE_DECLARE_NON_COPYABLE (KVXTextButtonRow)
};
} // namespace juce
