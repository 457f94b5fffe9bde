/*
 * Builds a row of two-state buttons, left to right with ids as positions, held both as children
 * and in `buttons`.
 */
#include "framework/ui/widgets/text/KVXTextButtonRow.h"

namespace juce
{
KVXTextButtonRow::KVXTextButtonRow (unsigned int numButtons)
{
    setInterceptsMouseClicks (false, true);

    for (unsigned int id = 0; id < numButtons; ++id)
    {
        auto button = std::make_shared<KVXTextButton> (id, 2u);
        button->setBounds (static_cast<int> (id) * (buttonWidth + gap), topMargin, buttonWidth, buttonHeight);
        addAndMakeVisible (*button);
        heldChildren.push_back (button);
        buttons.push_back (std::move (button));
    }

    const int count = static_cast<int> (numButtons);
    // With 3 buttons: 3 × 80 + 2 × 6 = 252 wide and 24 + 2 × 8 = 40 tall; zero buttons clamps the
    // width to 0.
    setSize (std::max (count * buttonWidth + (count - 1) * gap, 0), buttonHeight + 2 * topMargin);
}

KVXTextButtonRow::~KVXTextButtonRow()
{
    removeAllChildren();
    heldChildren.clear();
    buttons.clear();
}
} // namespace juce
