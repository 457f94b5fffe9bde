#pragma once

namespace juce
{
/** Where the window size may go from its current scale: the listed steps are those of 80, 100, 120,
    140 and 200 percent whose width lies within the allowed range. */
struct KVXZoomSteps
{
    bool canGrow = false;        ///< a listed step lies above the current percent
    bool canShrink = false;      ///< a listed step lies below the current percent
    float previousStep = 100.0f; ///< the listed step before the nearest one (the nearest when first), percent
    float nextStep = 100.0f;     ///< the listed step after the nearest one (the nearest when last), percent
};

/** The zoom steps around `currentPercent` (any stored int) for a window whose width at 100 percent
    is `baseWidth`, allowed from `minimumWidth` to `maximumWidth`; {false, false, 100, 100} when no
    step fits. The nearest step is the one closest to the current percent, the earlier one on a tie.
    Any thread.
*/
KVXZoomSteps computeZoomSteps (int currentPercent, unsigned int minimumWidth, unsigned int maximumWidth,
                               unsigned int baseWidth);
} // namespace juce
