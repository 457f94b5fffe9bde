#include "framework/ui/widgets/KVXTooltipWindow.h"

#include <algorithm>

namespace juce
{
KVXTooltipWindow::KVXTooltipWindow (Component* parent, int delayMs) : TooltipWindow (parent, delayMs) {}

bool KVXTooltipWindow::hitTest (int x, int y)
{
    // The far bound never comes below the near one, so a small window has no band to hit.
    const int right = std::max (getWidth() - margin, margin);
    const int bottom = std::max (getHeight() - margin, margin);

    if (x < margin || y < margin || x >= right || y >= bottom)
        return false;

    return TooltipWindow::hitTest (x, y);
}
} // namespace juce
