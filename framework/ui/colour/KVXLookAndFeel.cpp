#include "framework/ui/colour/KVXLookAndFeel.h"

namespace juce
{
namespace
{
std::vector<KVXColorPalette::Entry> fullScheme (int theme)
{
    auto scheme = KVXLookAndFeel::buildColourScheme (theme, false);
    const auto themed = KVXLookAndFeel::buildColourScheme (theme, true);
    scheme.insert (scheme.end (), themed.begin (), themed.end ());
    return scheme;
}
} // namespace

KVXLookAndFeel::KVXLookAndFeel () : palette (fullScheme (2))
{
    copyPaletteIntoColourTable ();
}

std::vector<KVXColorPalette::Entry> KVXLookAndFeel::buildColourScheme (int theme, bool themed)
{
    if (! themed)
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

    for (const auto& [id, colour] : buildColourScheme (newTheme, true))
        if (auto* entry = palette.find (id))
            entry->exchange (colour);

    copyPaletteIntoColourTable ();
}

void KVXLookAndFeel::copyPaletteIntoColourTable ()
{
    for (const auto& [id, colour] : palette.entries ())
        setColour (id, Colour (colour));
}
} // namespace juce
