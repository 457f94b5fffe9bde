#pragma once

#include "framework/ui/colour/KVXColorPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace juce
{
/** The framework's look-and-feel, colour side: the colour scheme of the light and the dark theme,
    published both as a `KVXColorPalette` (the fallback of every Skia component's colour lookup)
    and in JUCE's colour table (for what JUCE draws itself).

    Construction and `setTheme` on the message thread; the palette's colours are read from any
    thread, the theme too.
*/
class KVXLookAndFeel : public LookAndFeel_V4
{
public:
    /** The framework's own colour ids, beside JUCE's. */
    enum ColourIds : int32_t
    {
        frameworkColour1 = 0x3000001,
        dimmingColour = 0x3000002,      ///< behind modal views
        frameworkColour3 = 0x3000003,
        frameworkColour4 = 0x3000004,
        textColour = 0x3000005,         ///< preset name, recoloured popup drawings
        frameworkColour6 = 0x3000006,
        frameworkColour7 = 0x3000007,
        frameworkColour8 = 0x3000008,
        frameworkColour9 = 0x3000009,
        frameworkColour11 = 0x300000B,
    };

    /** Theme value that selects the dark colours; any other value selects the light ones. */
    static constexpr int darkTheme = 1;

    /** Theme 2 (light colours): the palette holds the base and the themed list, and JUCE's colour
        table holds every palette entry. Message thread.
    */
    KVXLookAndFeel ();

    /** The base list (`themed` false, the same for every theme) or the themed list of `theme`, as
        (colour id, ARGB) pairs in the scheme's order. Any thread.
    */
    static std::vector<KVXColorPalette::Entry> buildColourScheme (int theme, bool themed);

    /** Switches the themed colours in the palette (atomic exchanges, ids not in the palette are
        ignored) and copies every palette entry into JUCE's colour table. Message thread.
    */
    void setTheme (int newTheme);

    /** The current theme: 1 dark, anything else light. Any thread. */
    int getTheme () const noexcept { return theme.load (); }

    /** The scheme as a palette; its id list never changes. Any thread. */
    const KVXColorPalette& getPalette () const noexcept { return palette; }

private:
    void copyPaletteIntoColourTable ();

    std::atomic<int> theme {2};
    KVXColorPalette palette;

    JUCE_DECLARE_NON_COPYABLE (KVXLookAndFeel)
};
} // namespace juce
