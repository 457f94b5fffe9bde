#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** JUCE's tooltip window, drawn and placed by the look-and-feel, whose outer 12 points let the
    mouse through to the window below: that band holds the tip's shadow, which must not catch
    clicks meant for what lies under it. Message thread.
*/
class KVXTooltipWindow : public TooltipWindow
{
public:
    /** The width of the band along each edge that lets the mouse through, points. */
    static constexpr int margin = 12;

    /** A tooltip window on `parent`, or on the desktop when it is null, showing tips after the
        mouse rested `delayMs` milliseconds. Message thread.
    */
    explicit KVXTooltipWindow (Component* parent = nullptr, int delayMs = 700);

    /** False within `margin` of an edge (everywhere for a width or height of 24 or less), else
        JUCE's rule.
    */
    bool hitTest (int x, int y) override;

    JUCE_DECLARE_NON_COPYABLE (KVXTooltipWindow)
};
} // namespace juce
