#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** A tooltip client whose text is prepared while hidden and shown or hidden on demand, so that a
    component shows its tooltip only over part of its area, or only while the owner wants it.

    JUCE's tooltip window reads the live text (`getTooltip`), which is empty while hidden; the
    stored text is what showing puts there. The owner keeps `mouseInside` up to date from its mouse
    enter and exit handling. Message thread only.
*/
class KVXTooltipClient : public SettableTooltipClient
{
public:
    KVXTooltipClient() = default;
    ~KVXTooltipClient() override = default;

    /** Stores the text shown from now on; while shown with the mouse inside, the live text
        changes at once. */
    void setTooltip (const String& newTooltip) override;

    /** With the mouse inside and the tooltip hidden, puts the stored text live. */
    void showTooltip();

    /** While shown, empties the live text. */
    void hideTooltip();

    /** True between a show and the next hide. */
    bool isTooltipShown() const noexcept { return shown; }

    /** The text a show puts live. */
    const String& getStoredTooltip() const noexcept { return storedTooltip; }

    /** Whether the mouse is over the part of the owner that shows the tooltip; kept by the owner. */
    bool mouseInside = false;

private:
    bool shown = false;
    String storedTooltip;

    JUCE_DECLARE_NON_COPYABLE (KVXTooltipClient)
};
} // namespace juce
