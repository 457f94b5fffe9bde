#pragma once

#include "framework/editor/toolbars/KVXToolbar.h"

namespace juce
{
/** The toolbar below the main one: preferences, diagnostics, manual, settings URL, language and
    MIDI learn, and the two zoom buttons. It keeps the menu buttons and the zoom buttons in step
    with the editor, which calls the two operations below.

    Message thread only.
*/
class KVXBannerToolbar : public KVXToolbar
{
public:
    /** Button ids of this toolbar. */
    enum ButtonId : int
    {
        preferencesButton = 12,
        diagnosticsButton = 13,
        manualButton = 14,
        languageButton = 15,
        settingsURLButton = 16,
        zoomInButton = 17,
        zoomOutButton = 18,
        midiLearnButton = 19
    };

    KVXBannerToolbar();

    /** Puts the menu buttons (preferences, diagnostics, language, MIDI learn) back to rest; the
        editor calls it when one of its popup menus closes. */
    void resetMenuButtons();

    /** After the window took a new scale (percent): the zoom buttons are bright and clickable only
        in a direction with a step to go to, and their tooltips name that step ("Zoom: 1.2x").
        Widths in unscaled editor points. */
    void updateZoomButtons (int currentScale, int minimumWidth, int maximumWidth, int baseWidth);

    JUCE_DECLARE_NON_COPYABLE (KVXBannerToolbar)
};
} // namespace juce
