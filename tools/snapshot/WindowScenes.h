#pragma once

#include "tools/snapshot/SnapshotScenes.h"

#include <vector>

namespace corvane::snapshot
{
/** The margin around and between the windows of these scenes, pixels at display scale 1. */
inline constexpr int windowSceneGap = 16;

/** Where the `menus` scene right-clicks, in window points: the middle of the product display,
    where no control lies. */
inline constexpr int menuClickX = 215, menuClickY = 90;

/** One window of the `midi-learn` scene: its zoom in percent, its pane, and where it lies in the
    picture, in pixels at display scale 1. */
struct LearnPanel
{
    int percent = 100;
    bool paneOpen = false;
    juce::Rectangle<int> area;
};

/** The `midi-learn` scene's windows, in the order they are drawn: 100 % and 140 %, each with the
    advanced pane closed and open, two to a row. Any thread.
*/
std::vector<LearnPanel> learnPanels();

/** The size of the `midi-learn` picture at display scale 1. Any thread. */
juce::Rectangle<int> learnPictureArea();

/** The `midi-learn` scene: each window of `learnPanels` switches MIDI learn on at 100 % with the
    pane closed, then takes its zoom and pane, so each frame shows where it went. Message thread.
*/
Pixels captureMidiLearn (SnapshotRenderer& renderer, const SceneOptions& options, float displayScale, int frames);

/** The `menus` scene: the window at its default state on the display, right-clicked on its
    background; the real popup window, found among JUCE's desktop windows, is captured and laid
    over the window's picture where it opened. Message thread; needs a display.
*/
Pixels captureMenus (SnapshotRenderer& renderer, const SceneOptions& options, float displayScale, int frames);
} // namespace corvane::snapshot
