/*
 * Supplies the editor's JUCE look-and-feel: a colour palette keyed by JUCE colour ids, popup-menu
 * and tooltip painting on a Skia-style canvas, and colour helpers for parameter controls. The
 * palette holds every id of the fixed and themed schemes. setTheme changes only the themed colours
 * in place, then copies the whole palette into JUCE's colour table so both lookups agree. Menu and
 * tooltip text is laid out once per text and font in small caches, and measuring and painting
 * share a cache so sizes match what is drawn.
 */
#include "framework/ui/colour/KVXLookAndFeel.h"

#include "framework/ui/skia/KVXSkiaJuceComponent.h"
#include "framework/ui/text/lines/KVXShapedText.h"
#include "product/parameters/QNT0007Parameters.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace juce
{
namespace sk = corvane::sk;

namespace
{
// Scales only the alpha; red, green and blue stay as they are.
uint32_t withAlphaTimes (uint32_t argb, float factor) { return Colour (argb).withMultipliedAlpha (factor).getARGB(); }

// Clamps a 0–1 channel and rounds it to a byte: 0.5 gives lround(127.5) = 128.
uint8_t colourByte (float component)
{
    if (component <= 0.0f)
        return 0;
    if (component >= 1.0f)
        return 255;
    return static_cast<uint8_t> (std::lround (component * 255.0f));
}

sk::SkPaint antiAliased (uint32_t colour)
{
    sk::SkPaint paint;
    paint.setColor (colour);
    paint.setAntiAlias (true);
    return paint;
}

// A sub-menu arrow only leads somewhere when the sub-menu holds more than separators.
bool hasSubMenuEntries (const PopupMenu::Item& item)
{
    if (item.subMenu == nullptr)
        return false;

    for (PopupMenu::MenuItemIterator it (*item.subMenu); it.next();)
        if (!it.getItem().isSeparator)
            return true;

    return false;
}

// Measuring and painting both build their font here, so their cache keys agree.
KVXFont menuFont (bool bold, uint32_t colour)
{
    return KVXFont (bold ? 2 : 0, colour, 0, 0xFF111111u, 0, KVXLookAndFeel::menuTextSize);
}
// The fixed colours followed by the themed ones, so the palette holds every id setTheme may later
// change.
std::vector<KVXColorPalette::Entry> fullScheme (int theme)
{
    auto scheme = KVXLookAndFeel::buildColourScheme (theme, false);
    const auto themed = KVXLookAndFeel::buildColourScheme (theme, true);
    scheme.insert (scheme.end(), themed.begin(), themed.end());
    return scheme;
}
} // namespace

// The palette starts with theme 2's colours and is copied into JUCE's table at once, so JUCE
// colour lookups work before any setTheme call.
KVXLookAndFeel::KVXLookAndFeel() : palette (fullScheme (2)) { copyPaletteIntoColourTable(); }

// With `themed` false, `theme` is ignored. With it true, each colour has a light and a dark value,
// and any theme other than darkTheme takes the light one. The themed ids are the same for every
// theme, which setTheme relies on.
std::vector<KVXColorPalette::Entry> KVXLookAndFeel::buildColourScheme (int theme, bool themed)
{
    if (!themed)
        return {
            {frameworkColour1, 0xFF5F5F6Fu},
            {dimmingColour, 0xFF474753u},
            {frameworkColour3, 0xF2FFFFFFu},
            {frameworkColour4, 0xBFFFFFFFu},
            {ToggleButton::tickColourId, 0xFFFFFFFFu},
            {TextEditor::outlineColourId, 0xFF7F7F8Bu},
            {TextEditor::focusedOutlineColourId, 0xFFFFFFFFu},
            {TextEditor::textColourId, 0xFFFFFFFFu},
            {TextEditor::highlightColourId, 0x6642A1C7u},
        };

    const auto dark = theme == darkTheme;
    const auto pick = [dark] (uint32_t light, uint32_t darkColour) { return dark ? darkColour : light; };

    return {
        {textColour, pick (0xD9000000u, 0xD9FFFFFFu)},
        {frameworkColour6, pick (0xFFF2F2F2u, 0xFF0D0D0Du)},
        {frameworkColour11, pick (0xFFF7F7F7u, 0xFF1A1A1Au)},
        {frameworkColour7, pick (0x8CDADAFFu, 0x8CDADAFFu)},
        {frameworkColour8, pick (0xFFF2F2F2u, 0xFF393939u)},
        {frameworkColour9, pick (0xFFF2F2F2u, 0xFF2A2A2Au)},
        {PopupMenu::textColourId, pick (0xD9000000u, 0xD9FFFFFFu)},
        {PopupMenu::highlightedTextColourId, pick (0xD9000000u, 0xD9FFFFFFu)},
        {PopupMenu::highlightedBackgroundColourId, pick (0x4C3388FFu, 0xA6408FFFu)},
        {PopupMenu::backgroundColourId, pick (0xFFF2F2F2u, 0xFF2A2A2Au)},
        {TooltipWindow::backgroundColourId, pick (0xFFF2F2F2u, 0xFF383838u)},
        {TooltipWindow::textColourId, pick (0xD9000000u, 0xD9FFFFFFu)},
        {ScrollBar::trackColourId, pick (0x26000000u, 0x26FFFFFFu)},
        {ScrollBar::thumbColourId, pick (0xFF737373u, 0xFFA6A6A6u)},
    };
}

void KVXLookAndFeel::setTheme (int newTheme)
{
    theme.store (newTheme);

    // Each themed id is already in the palette, so every find succeeds and the colour changes in
    // place for other threads; fixed colours keep their values.
    for (const auto& [id, colour] : buildColourScheme (newTheme, true))
        if (auto* entry = palette.find (id))
            entry->exchange (colour);

    // JUCE's own colour table holds copies, so it is refreshed after every change.
    copyPaletteIntoColourTable();
}

// Transparent black (0) for an id the palette does not hold.
uint32_t KVXLookAndFeel::paletteColour (int32_t id) const noexcept
{
    const auto* colour = palette.find (id);
    return colour != nullptr ? colour->load() : 0u;
}

void KVXLookAndFeel::copyPaletteIntoColourTable()
{
    for (const auto& [id, colour] : palette.entries())
        setColour (id, Colour (colour));
}

//==============================================================================
KVXLookAndFeel::TextCache::TextCache (size_t maxTexts) : capacity (maxTexts) {}

// Text first, then font id, size, colour and alignment. Fonts that differ only in other fields
// share one laid-out paragraph.
bool KVXLookAndFeel::TextCache::KeyOrder::operator() (const Key& a, const Key& b) const
{
    if (const auto byText = a.text.compare (b.text); byText != 0)
        return byText < 0;

    return std::tie (a.font.fontId, a.font.size, a.font.textColour, a.font.alignment) <
           std::tie (b.font.fontId, b.font.size, b.font.textColour, b.font.alignment);
}

// Returns the cached layout or builds one at textCacheWidth. When full, the oldest inserted key is
// dropped. A hit does not refresh a key's age, so eviction is first in, first out.
const KVXParagraph& KVXLookAndFeel::TextCache::get (const std::string& text, const KVXFont& font)
{
    Key key{text, font};

    if (const auto hit = entries.find (key); hit != entries.end())
        return hit->second;

    if (entries.size() >= capacity && !order.empty())
    {
        entries.erase (order.front());
        order.pop_front();
    }

    // emplace copies `key`, so moving it into `order` afterwards leaves the map's key intact.
    auto& paragraph = entries.emplace (key, KVXParagraph()).first->second;
    order.push_back (std::move (key));

    paragraph.resetBuilder (false);
    paragraph.addText (text, font);
    paragraph.layout (textCacheWidth);
    return paragraph;
}

// Longest line width and total height of the cached layout, or (0, 0) when there is no paragraph;
// measuring fills the cache just as painting does.
Point<float> KVXLookAndFeel::TextCache::measure (const std::string& text, const KVXFont& font)
{
    const auto* laidOut = get (text, font).getParagraph();

    if (laidOut == nullptr)
        return {};

    return {laidOut->getLongestLine(), laidOut->getHeight()};
}

bool KVXLookAndFeel::TextCache::contains (const std::string& text, const KVXFont& font) const
{
    // Looks up without laying out or evicting anything.
    return entries.find (Key{text, font}) != entries.end();
}

//==============================================================================
const char* KVXLookAndFeel::menuIconFor (const String& itemText)
{
    struct Icon
    {
        const char* text;
        const char* glyph;
    };

    static constexpr Icon exact[] = {
        {"Language", "\xee\x84\x9c"},     // U+E11C
        {"MIDI Learn", "\xee\x84\xa0"},   // U+E120
        {"Diagnostics", "\xee\x84\x9e"},  // U+E11E
        {"Preferences", "\xee\x84\x84"},  // U+E104
        {"Reset Meters", "\xee\x84\x9f"}, // U+E11F
    };

    // Exact texts are tried first, then the "Manual" suffix and the "Copy as URL" prefix; any
    // other text gets null.
    for (const auto& icon : exact)
        if (itemText == icon.text)
            return icon.glyph;

    if (itemText.endsWith ("Manual"))
        return "\xee\x84\x9b"; // U+E11B

    if (itemText.startsWith ("Copy as URL"))
        return "\xee\x84\x9d"; // U+E11D

    return nullptr;
}

Font KVXLookAndFeel::getTextButtonFont (TextButton&, int buttonHeight)
{
    // 70 % of the button height, kept within 0.1 to 10000: a 20-pixel button gets 14.
    return Font (jlimit (0.1f, 10000.0f, static_cast<float> (buttonHeight) * 0.7f));
}

void KVXLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const String& text, bool isSeparator,
                                                           int standardMenuItemHeight, int& idealWidth,
                                                           int& idealHeight, const PopupMenu::Options& options)
{
    measurePopupMenuItem (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight, options, false);
}

void KVXLookAndFeel::measurePopupMenuItem (const String& text, bool isSeparator, int, int& width, int& height,
                                           const PopupMenu::Options& options, bool header)
{
    // Separators get a fixed 50 × 8 box whatever their text.
    if (isSeparator)
    {
        width = 50;
        height = 8;
        return;
    }

    // Measured in the plain text colour; painting a highlighted or disabled item uses another
    // colour and so another cache entry.
    const auto size =
        menuTextCache.measure (text.toStdString(), menuFont (header, paletteColour (PopupMenu::textColourId)));
    const bool hasIcon = !header && menuIconFor (text) != nullptr;

    // Example: a 14.2-high line gives 4 + 14.2, truncated to 18 (headers add 7). A 60.5-wide text
    // with no icon and minimum width 0 gives 94; an iconed item adds 30 instead of the minimum
    // width.
    height = static_cast<int> ((header ? 7.0f : 4.0f) + size.y);
    width = static_cast<int> (size.x + 34.0f) + (hasIcon ? 30 : options.getMinimumWidth());
}

void KVXLookAndFeel::drawPopupMenuItemWithOptions (Graphics& g, const Rectangle<int>& area, bool isHighlighted,
                                                   const PopupMenu::Item& item, const PopupMenu::Options& options)
{
    // The image covers the whole item, not only the clip: a repaint of part of an item must still
    // find every pixel of the item in it.
    paintWithSkia (
        g,
        [&] (sk::SkCanvas* canvas)
        { paintPopupMenuItem (canvas, area.withZeroOrigin(), isHighlighted, item, options, false); },
        area.toFloat());
}

void KVXLookAndFeel::paintPopupMenuItem (sk::SkCanvas* canvas, Rectangle<int> area, bool isHighlighted,
                                         const PopupMenu::Item& item, const PopupMenu::Options&, bool header)
{
    const auto menuTextColour = paletteColour (PopupMenu::textColourId);
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (item.isSeparator)
    {
        auto line = antiAliased ((menuTextColour & 0x00FFFFFFu) | 0x26000000u);
        line.setStroke (true);
        line.setStrokeWidth (1.0f);
        canvas->drawLine (static_cast<float> (x + 10), static_cast<float> (y + 5), static_cast<float> (x + w - 10),
                          static_cast<float> (y + 5), line);
        return;
    }

    // One pixel in from each edge, never negative in size.
    const auto inner =
        sk::SkRect::MakeXYWH (static_cast<float> (x + 1), static_cast<float> (y + 1),
                              static_cast<float> (std::max (w - 2, 0)), static_cast<float> (std::max (h - 2, 0)));
    uint32_t itemTextColour = 0;

    // A disabled item never shows the highlight.
    if (isHighlighted && item.isEnabled)
    {
        canvas->drawRect (inner, antiAliased (paletteColour (PopupMenu::highlightedBackgroundColourId)));
        itemTextColour = paletteColour (PopupMenu::highlightedTextColourId);
    }
    else
    {
        // An item colour left at Colour() counts as none; disabled items get half the alpha.
        const auto base = item.colour != Colour() ? item.colour.getARGB() : menuTextColour;
        itemTextColour = withAlphaTimes (base, item.isEnabled ? 1.0f : 0.5f);
    }

    // Example w = 200: inset 5, usable 188, tick column 14 (4 for headers), left x + 6, text from
    // x + 20. The tick column is reserved even when the item is not ticked.
    const int inset = std::min (w / 20, 5);
    const int usable = std::max (w - 2 - 2 * inset, 0);
    const int tickColumn = std::min (usable, header ? 4 : 14);
    const int left = x + 1 + inset;
    const int textX = left + tickColumn;
    const auto column = [&inner] (int from, int to)
    { return sk::SkRect::MakeLTRB (static_cast<float> (from), inner.fTop, static_cast<float> (to), inner.fBottom); };

    if (item.isTicked)
        drawSymbol (canvas, "\xe2\x9c\x94", itemTextColour, column (left - 2, left - 2 + tickColumn), 16.0f); // ✔

    // The arrow takes the right end of the remaining space, and the icon is right-aligned in what
    // is left, ending where the arrow begins. With w = 200 and an arrow: remaining 174, then 158,
    // so the icon spans textX + 142 to textX + 158.
    int remaining = usable - tickColumn;
    const bool hasArrow = hasSubMenuEntries (item);

    if (hasArrow)
    {
        const int arrowWidth = std::min (remaining, 16);
        drawSymbol (canvas, "\xee\x88\xb8", itemTextColour, column (left + usable - arrowWidth, left + usable),
                    16.0f); // U+E238
        remaining -= arrowWidth;
    }

    // Headers never get icons; without an arrow an icon may take up to 30 pixels.
    if (const auto* icon = header ? nullptr : menuIconFor (item.text))
    {
        const int iconWidth = std::min (remaining, hasArrow ? 16 : 30);
        drawSymbol (canvas, icon, withAlphaTimes (itemTextColour, 0.75f),
                    column (textX + remaining - iconWidth, textX + remaining), 14.0f);
    }

    // The text colour is part of the cache key, so each colour state of an item has its own
    // layout.
    const auto& text = menuTextCache.get (item.text.toStdString(), menuFont (header, itemTextColour));
    const auto top = inner.fTop + (header ? 4.0f : 2.0f);
    text.paint (canvas, sk::SkRect::MakeXYWH (static_cast<float> (textX), top, textCacheWidth, inner.height()), 0, 0);
}

Rectangle<int> KVXLookAndFeel::getTooltipBounds (const String& tipText, Point<int> screenPos, Rectangle<int> parentArea)
{
    // The 10 and 2 added below give the 5-pixel side and 1-pixel top margins paintTooltip uses.
    const auto text = tooltipTextCache.measure (tipText.toStdString(), menuFont (false, 0));
    const int width = static_cast<int> (text.x + 10.0f);
    const int height = static_cast<int> (text.y + 2.0f);

    // A scale that was never set sensibly must not divide by zero.
    const auto percent = uiScale.load();
    // uiScale is a percentage, and the parent area is divided by it, rounding outwards: at 150, an
    // area from 0 to 1500 becomes 0 to 1000.
    const double s = percent > 0 ? percent / 100.0 : 1.0;
    const auto leftTop = Point<int> (static_cast<int> (std::floor (parentArea.getX() / s)),
                                     static_cast<int> (std::floor (parentArea.getY() / s)));
    const auto rightBottom =
        Point<int> (static_cast<int> (std::ceil (parentArea.getX() / s + parentArea.getWidth() / s)),
                    static_cast<int> (std::ceil (parentArea.getY() / s + parentArea.getHeight() / s)));

    // The max keeps jlimit's lower bound from exceeding its upper one when the area is empty.
    const int mouseX = jlimit (leftTop.x, std::max (leftTop.x, rightBottom.x), screenPos.x);
    const int mouseY = jlimit (leftTop.y, std::max (leftTop.y, rightBottom.y), screenPos.y);
    // 8 right and 18 below the mouse, flipping to the other side when the tip would pass the right
    // or bottom edge. Example: width 100, right edge 1000, mouse 950 gives tipX 842.
    int tipX = mouseX + 8;
    int tipY = mouseY + 18;

    if (tipX + width > rightBottom.x)
        tipX = mouseX - width - 8;

    if (tipY + height > rightBottom.y)
        tipY = mouseY - height - 8;

    return {tipX, tipY, width, height};
}

void KVXLookAndFeel::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    paintWithSkia (
        g, [&] (sk::SkCanvas* canvas) { paintTooltip (canvas, text, width, height); },
        Rectangle<float> (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height)));
}

void KVXLookAndFeel::paintTooltip (sk::SkCanvas* canvas, const String& text, int width, int height)
{
    // Background fills the whole box; text starts 5 in and 1 down.
    const auto box = sk::SkRect::MakeWH (static_cast<float> (width), static_cast<float> (height));
    canvas->drawRect (box, antiAliased (paletteColour (TooltipWindow::backgroundColourId)));

    const auto font = menuFont (false, paletteColour (TooltipWindow::textColourId));
    const auto& paragraph = tooltipTextCache.get (text.toStdString(), font);
    paragraph.paint (canvas, sk::SkRect::MakeXYWH (5.0f, 1.0f, textCacheWidth, box.height()), 0, 0);
}

//==============================================================================
Colour KVXLookAndFeel::getParameterColour (int parameterIndex) const
{
    // A negative index wraps to a huge one, so it fails the same bounds test.
    const auto& descriptor = QNT0007Parameters::descriptor (static_cast<unsigned> (parameterIndex));
    return Colour (parameterControlColour (descriptor, getTheme()));
}

// Dark theme takes the secondary colour, any other theme the primary. Channels become an opaque
// ARGB word, e.g. (1, 0.5, 0) gives 0xFFFF8000.
uint32_t parameterControlColour (const QNTParameterDescriptor& descriptor, int theme)
{
    const auto& colour = theme == KVXLookAndFeel::darkTheme ? descriptor.secondaryColour : descriptor.primaryColour;
    return 0xFF000000u | (uint32_t (colourByte (colour.red)) << 16) | (uint32_t (colourByte (colour.green)) << 8) |
           uint32_t (colourByte (colour.blue));
}

// Only the listed control and display style pairs take the control colour; all other descriptors
// get opaque white. clearAlpha zeroes the alpha byte.
uint32_t parameterAccentColour (const QNTParameterDescriptor& descriptor, int theme, bool clearAlpha)
{
    const auto style = descriptor.displayStyle;
    const bool numberAccent = descriptor.controlStyle == 6 && (style == 1 || style == 9 || style == 11);
    const bool sliderAccent = descriptor.controlStyle == 0 && (style == 1 || style == 11);
    const auto colour = numberAccent || sliderAccent ? parameterControlColour (descriptor, theme) : 0xFFFFFFFFu;
    return clearAlpha ? colour & 0x00FFFFFFu : colour;
}

uint32_t parameterUnitColour (uint32_t valueColour, int theme)
{
    // A white value stands on a dark badge or strip, where 60 % reads as text (4.5:1). A value in
    // its control's own colour stands on the control's tinted well, where 60 % left the unit at
    // about 2.4:1 in the light theme and 3.8:1 in the dark one.
    const bool white = (valueColour & 0x00FFFFFFu) == 0x00FFFFFFu;
    // Example: opaque white becomes lround(255 × 0.6) = 153, giving 0x99FFFFFF. An opaque coloured
    // value in the light theme becomes lround(242.25) = 242.
    const float factor = white ? 0.6f : theme == KVXLookAndFeel::darkTheme ? 0.7f : 0.95f;
    const auto alpha = std::min (255L, std::lround (float (valueColour >> 24) * factor));
    return (uint32_t (alpha) << 24) | (valueColour & 0x00FFFFFFu);
}
} // namespace juce
