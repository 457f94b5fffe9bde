/*
 * Keeps the banner toolbar's menu buttons and zoom buttons in step with the editor: it resets the
 * menu buttons, and it enables each zoom button and names its next step in the tooltip.
 */
#include "framework/editor/toolbars/KVXBannerToolbar.h"

#include "framework/editor/window/KVXZoomSteps.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace
{
/** "Zoom: 1.2x" for a step of 120 percent: the factor rounded half away from zero to one decimal. */
String zoomTooltip (float stepPercent) { return "Zoom: " + String (std::round (stepPercent / 10.0f) / 10.0f, 1) + "x"; }

// Clamps a negative width to 0 before the cast to unsigned, so -5 becomes 0 rather than wrapping
// to a huge width.
unsigned int nonNegative (int value) { return static_cast<unsigned int> (std::max (value, 0)); }
} // namespace

KVXBannerToolbar::KVXBannerToolbar() : KVXToolbar (2) {}

void KVXBannerToolbar::resetMenuButtons()
{
    for (const int id : {preferencesButton, diagnosticsButton, languageButton, midiLearnButton})
        getButton (id).setState (0, false);
}

void KVXBannerToolbar::updateZoomButtons (int currentScale, int minimumWidth, int maximumWidth, int baseWidth)
{
    const auto steps = computeZoomSteps (currentScale, nonNegative (minimumWidth), nonNegative (maximumWidth),
                                         nonNegative (baseWidth));

    auto& zoomIn = getButton (zoomInButton);
    auto& zoomOut = getButton (zoomOutButton);
    zoomIn.setState (steps.canGrow ? 1u : 0u, false);
    zoomOut.setState (steps.canShrink ? 1u : 0u, false);

    // The tooltip is set only when its text changes.
    if (const auto tip = zoomTooltip (steps.nextStep); zoomIn.getStoredTooltip() != tip)
        zoomIn.setTooltip (tip);

    if (const auto tip = zoomTooltip (steps.previousStep); zoomOut.getStoredTooltip() != tip)
        zoomOut.setTooltip (tip);
}
} // namespace juce
