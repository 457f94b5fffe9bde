/*
 * Keeps the tooltip text in `storedTooltip` and gives it to `SettableTooltipClient` only while the
 * mouse is inside and the tooltip is shown; otherwise the base class holds an empty tooltip.
 */
#include "framework/ui/widgets/KVXTooltipClient.h"

namespace juce
{
void KVXTooltipClient::setTooltip (const String& newTooltip)
{
    if (newTooltip == storedTooltip)
        return;

    storedTooltip = newTooltip;

    if (mouseInside && shown)
        SettableTooltipClient::setTooltip (storedTooltip);
}

void KVXTooltipClient::showTooltip()
{
    if (!mouseInside || shown)
        return;

    SettableTooltipClient::setTooltip (storedTooltip);
    shown = true;
}

void KVXTooltipClient::hideTooltip()
{
    if (!shown)
        return;

    SettableTooltipClient::setTooltip ({});
    shown = false;
}
} // namespace juce
