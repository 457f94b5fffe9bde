#pragma once

#include "framework/ui/colour/KVXColorPalette.h"
#include "framework/ui/text/lines/KVXParagraph.h"
#include "product/parameters/QNTParameterDescriptor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace juce
{
/** The framework's look-and-feel: the colour scheme of the light and the dark theme, published both
    as a `KVXColorPalette` (the fallback of every Skia component's colour lookup) and in JUCE's
    colour table (for what JUCE draws itself); JUCE's popup-menu items and tooltips drawn with the
    framework's fonts through caches of laid-out texts; the colours of the parameters' controls.

    Construction, `setTheme`, menu and tooltip measuring and drawing on the message thread; the
    palette's colours are read from any thread, the theme and the UI scale too.
*/
class KVXLookAndFeel : public LookAndFeel_V4
{
public:
    /** The framework's own colour ids, beside JUCE's. */
    enum ColourIds : int32_t
    {
        frameworkColour1 = 0x3000001,
        dimmingColour = 0x3000002, ///< behind modal views
        frameworkColour3 = 0x3000003,
        frameworkColour4 = 0x3000004,
        textColour = 0x3000005, ///< preset name, recoloured popup drawings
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
    KVXLookAndFeel();

    /** The base list (`themed` false, the same for every theme) or the themed list of `theme`, as
        (colour id, ARGB) pairs in the scheme's order. Any thread.
    */
    static std::vector<KVXColorPalette::Entry> buildColourScheme (int theme, bool themed);

    /** Switches the themed colours in the palette (atomic exchanges, ids not in the palette are
        ignored) and copies every palette entry into JUCE's colour table. Message thread.
    */
    void setTheme (int newTheme);

    /** The current theme: 1 dark, anything else light. Any thread. */
    int getTheme() const noexcept { return theme.load(); }

    /** The scheme as a palette; its id list never changes. Any thread. */
    const KVXColorPalette& getPalette() const noexcept { return palette; }

    /** The editor's window scale in percent (100 until set); tooltips are placed in units of it.
        Any thread. */
    void setUIScale (int percent) noexcept { uiScale.store (percent); }
    int getUIScale() const noexcept { return uiScale.load(); }

    //==============================================================================
    /** Laid-out texts, first in first out: a hit does not refresh an entry, and a miss on a full
        cache drops the oldest one. Each text is laid out at 300 points, so longer ones wrap.
        Message thread only.
    */
    class TextCache
    {
    public:
        /** An empty cache that holds at most `capacity` texts. */
        explicit TextCache (size_t capacity);

        /** The paragraph of `text` in `font`, built on a miss. The reference stays valid until the
            next `get` of a text the cache does not hold. */
        const KVXParagraph& get (const std::string& text, const KVXFont& font);

        /** The laid-out size of `text` in `font`: (longest line, height) in points, or (0, 0) when
            the text laid out no paragraph. */
        Point<float> measure (const std::string& text, const KVXFont& font);

        /** Whether the cache holds `text` in `font` (compared as the cache compares keys). */
        bool contains (const std::string& text, const KVXFont& font) const;

        /** Number of texts held. */
        size_t size() const noexcept { return entries.size(); }

        /** Most texts held at once. */
        size_t getCapacity() const noexcept { return capacity; }

    private:
        struct Key
        {
            std::string text;
            KVXFont font;
        };

        // Text bytewise (a shorter prefix first), then font id, size, text colour and alignment;
        // outlines are never drawn here, so they do not tell entries apart.
        struct KeyOrder
        {
            bool operator() (const Key& a, const Key& b) const;
        };

        size_t capacity;
        std::deque<Key> order;
        std::map<Key, KVXParagraph, KeyOrder> entries;
    };

    /** Font size of menu and tooltip texts, points. */
    static constexpr float menuTextSize = 14.0f;

    /** Width at which cached texts are laid out, points. */
    static constexpr float textCacheWidth = 300.0f;

    /** The font id 3 glyph (UTF-8) that marks a menu item with this text, or null for none. */
    static const char* menuIconFor (const String& itemText);

    //==============================================================================
    /** A plain default font of 0.7 × the button height. */
    Font getTextButtonFont (TextButton&, int buttonHeight) override;

    /** `measurePopupMenuItem` of a plain item. Message thread. */
    void getIdealPopupMenuItemSizeWithOptions (const String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const PopupMenu::Options& options) override;

    /** The size of a menu item of `text` (a header item in the bold font) through the menu text
        cache: its text plus the tick column and margins, plus room for a menu icon or else the
        menu's minimum width. A separator is 50 × 8. `standardMenuItemHeight` is not used. Message
        thread.
    */
    void measurePopupMenuItem (const String& text, bool isSeparator, int standardMenuItemHeight, int& width,
                               int& height, const PopupMenu::Options& options, bool header);

    /** `paintPopupMenuItem` of a plain item, through a Skia image over the item's area. Message
        thread. */
    void drawPopupMenuItemWithOptions (Graphics& g, const Rectangle<int>& area, bool isHighlighted,
                                       const PopupMenu::Item& item, const PopupMenu::Options& options) override;

    /** Draws a menu item into `area` of `canvas`: separator line, or highlight, tick, sub-menu
        arrow, menu icon and the cached text paragraph; disabled items at half alpha and never
        highlighted. Also for the editor's header items (`header` set: bold text, no icon) and for
        custom items that draw over a menu item. Message thread.
    */
    void paintPopupMenuItem (corvane::sk::SkCanvas* canvas, Rectangle<int> area, bool isHighlighted,
                             const PopupMenu::Item& item, const PopupMenu::Options& options, bool header);

    /** The tooltip box beside the mouse at `screenPos`, flipped to its left or above it where it
        would leave `parentArea`; the parent area is taken in units of the UI scale. Message
        thread.
    */
    Rectangle<int> getTooltipBounds (const String& tipText, Point<int> screenPos, Rectangle<int> parentArea) override;

    /** `paintTooltip` through a Skia image over (0, 0, width, height). Message thread. */
    void drawTooltip (Graphics& g, const String& text, int width, int height) override;

    /** Draws a tooltip of `width` × `height` at the canvas origin: its background and the cached
        paragraph of its text. Message thread. */
    void paintTooltip (corvane::sk::SkCanvas* canvas, const String& text, int width, int height);

    /** The menu item texts laid out so far (capacity 20), for inspection. Message thread. */
    const TextCache& getMenuTextCache() const noexcept { return menuTextCache; }

    /** The tooltip texts laid out so far (capacity 2), for inspection. Message thread. */
    const TextCache& getTooltipTextCache() const noexcept { return tooltipTextCache; }

    //==============================================================================
    /** The control colour of the parameter with this index in the current theme, the answer to a
        control's colour question. An index outside 0 to 21 throws std::out_of_range "array::at".
        Any thread.
    */
    Colour getParameterColour (int parameterIndex) const;

private:
    void copyPaletteIntoColourTable();
    uint32_t paletteColour (int32_t id) const noexcept;

    std::atomic<int> theme{2};
    std::atomic<int> uiScale{100};
    TextCache tooltipTextCache{2};
    TextCache menuTextCache{20};
    KVXColorPalette palette;

    JUCE_DECLARE_NON_COPYABLE (KVXLookAndFeel)
};

/** The colour of a parameter's control: the descriptor's light colour (`primaryColour`) for any
    theme but 1, its dark colour (`secondaryColour`) for theme 1, each component mapped from 0..1 to
    0..255 (rounded, limited), opaque ARGB. Any thread.
*/
uint32_t parameterControlColour (const QNTParameterDescriptor& descriptor, int theme);

/** The accent a control painter draws with: `parameterControlColour` for number controls (control
    style 6) of display style 1, 9 or 11 and sliders (control style 0) of display style 1 or 11,
    white for every other control; with `clearAlpha` the alpha byte is 0. Any thread.
*/
uint32_t parameterAccentColour (const QNTParameterDescriptor& descriptor, int theme, bool clearAlpha);

/** The ink of the unit glyph that follows a value drawn in `valueColour`: the same colour at a lower
    alpha (rounded, at most 255): 60 % of it for a white value; for any other, 95 % in the light
    theme and 70 % in the dark one. Any thread.
*/
uint32_t parameterUnitColour (uint32_t valueColour, int theme);
} // namespace juce
