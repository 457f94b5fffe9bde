/*
 * Builds one toolbar's text buttons from a layout table shared by every toolbar, keeping only the
 * entries whose toolbar number matches this one. addButton creates a button on first use and on
 * every call sets its glyph, per-state fonts, palette colours, shape and cycling flag. Most
 * colours are derived from the scaffold's foreground colour with a chosen alpha.
 * lookAndFeelChanged reruns addButton for the same keys, which restyles the existing buttons.
 * Button bounds come from table coordinates offset by the toolbar's own position, so both resized
 * and moved lay the buttons out again.
 */
#include "framework/editor/KVXToolbar.h"

#include "product/QNT0007EditorLayout.h"
#include "product/mapAt.h"

namespace juce
{
namespace
{
// White at alpha 0, used to clear palette slots.
constexpr uint32_t transparentWhite = 0x00FFFFFFu;
constexpr uint32_t outlineColour = 0xFF111111u;

// Puts alpha in the top byte over opaque white's RGB: white (0xF2) gives 0xF2FFFFFF.
uint32_t white (uint32_t alpha) { return (alpha << 24) | 0x00FFFFFFu; }

// Glyph fonts all use alignment 1, the dark outline colour and an outline width of 0.
KVXFont glyphFont (int fontId, uint32_t colour, float size)
{
    return KVXFont (fontId, colour, 1, outlineColour, 0, size);
}

// Sets shape and outline in the painter's writer data, then publishes once, after both fields are
// written.
void setShape (KVXTextButton& button, int32_t shape, bool outline)
{
    auto& data = button.getPainter().mover.writerData;
    data.shape = shape;
    data.outline = outline;
    button.getPainter().mover.publish();
}

// Changes only the shape and keeps the button's current outline flag.
void setShape (KVXTextButton& button, int32_t shape)
{
    setShape (button, shape, button.getPainter().mover.writerData.outline);
}
} // namespace

// Converts one code point to its UTF-8 text.
std::string glyphText (juce_wchar codePoint) { return String::charToString (codePoint).toStdString(); }

const std::map<int, KVXToolbar::ButtonSpec>& KVXToolbar::buttonTable()
{
    // Built once, on the first call, as a function-local static.
    static const std::map<int, ButtonSpec> table = []
    {
        std::map<int, ButtonSpec> specs;

        for (const auto& [key, item] : QNT0007EditorLayout::controlLayouts())
        {
            // Layout item 1 sits in the middle column but is no button of this build.
            if (key == 1)
                continue;

            specs.emplace (key, ButtonSpec{key, item.x, item.y, item.width, item.height, item.sizeCode, item.bar});
        }

        return specs;
    }();

    return table;
}

KVXToolbar::KVXToolbar (int id) : toolbarId (id)
{
    // Only table entries whose toolbar number equals this toolbar's id get a button.
    for (const auto& [key, spec] : buttonTable())
        if (spec.toolbar == toolbarId)
            addButton (key);
}

KVXToolbar::~KVXToolbar()
{
    // Detaches the buttons as children before the map that owns them destroys them.
    removeAllChildren();
    buttons.clear();
}

uint32_t KVXToolbar::foreground (uint32_t alpha) const
{
    // Keeps the RGB of the scaffold's foreground colour and replaces its alpha: alpha 0x26 with
    // 0xFF336699 gives 0x26336699.
    return (alpha << 24) | (scaffold->findColour (foregroundColourId) & 0x00FFFFFFu);
}

// Tooltip names. Ids 9 and 11 share one name, as do 17 and 18; any other id gives an empty string.
std::string KVXToolbar::getButtonName (int id)
{
    switch (id)
    {
        case 4:
            return "Undo";
        case 5:
            return "Redo";
        case 6:
            return "Prev Preset";
        case 7:
            return "Presets";
        case 8:
            return "Next Preset";
        case 9:
        case 11:
            return "Toggle A/B";
        case 12:
            return "Preferences";
        case 13:
            return "Diagnostics";
        case 14:
            return "Manual";
        case 15:
            return "Language";
        case 16:
            return "Settings URL";
        case 17:
        case 18:
            return "Zoom";
        case 19:
            return "MIDI Learn";
        default:
            return {};
    }
}

KVXTextButton& KVXToolbar::getButton (int id) const { return *mapAt (buttons, id); }

void KVXToolbar::addButton (int id)
{
    // operator[] inserts an empty slot for a new id; a later call finds the existing button and
    // only restyles it.
    auto& slot = buttons[id];

    if (slot == nullptr)
        slot = std::make_unique<KVXTextButton> (static_cast<unsigned int> (id), 2u);

    auto& button = *slot;
    auto& palette = *button.scaffold;
    // The foreground at full opacity, used for the active text colours.
    const uint32_t c = foreground (0xFF);

    switch (id)
    {
        case 4:
        case 5:
        {
            const auto glyph = glyphText (id == 4 ? 0xE110 : 0xE111);
            // State 0 draws the glyph in foreground at alpha 0x59, state 1 at full opacity.
            button.setStateText (0, glyph, glyphFont (3, foreground (0x59), 14.0f), false);
            button.setStateText (1, glyph, glyphFont (3, c, 14.0f), false);
            palette.setColour (0, transparentWhite);
            palette.setColour (2, transparentWhite);
            button.addPassiveState (0);
            setShape (button, 3, false);
            button.cycling = false;
            break;
        }
        case 6:
        case 8:
            button.setText (glyphText (id == 6 ? 0xE80A : 0xE80B), glyphFont (3, c, 18.0f), false);
            palette.setColour (4, foreground (0x26));
            setShape (button, 3);
            button.cycling = false;
            break;
        case 7:
            // The presets button starts with empty text; only its font and colours are set here.
            button.setText ({}, glyphFont (0, c, 14.0f), false);
            palette.setColour (0, transparentWhite);
            palette.setColour (1, transparentWhite);
            palette.setColour (2, foreground (0x26));
            palette.setColour (3, transparentWhite);
            palette.setColour (4, foreground (0x26));
            palette.setColour (5, transparentWhite);
            setShape (button, 3);
            button.cycling = true;
            break;
        case 9:
        case 11:
        {
            const std::string letter = id == 9 ? "A" : "B";
            button.setStateText (0, letter, glyphFont (3, foreground (0x59), 15.0f), false);
            button.setStateText (1, letter, glyphFont (3, c, 15.0f), false);
            palette.setColour (0, transparentWhite);
            // Foreground RGB with alpha 0, so this slot is fully transparent.
            palette.setColour (1, foreground (0x00));
            palette.setColour (2, transparentWhite);
            palette.setColour (3, foreground (0x80));
            palette.setColour (4, foreground (0x26));
            setShape (button, 1, true);
            button.cycling = false;
            break;
        }
        case 10:
            // Id 10 gets only a shape and no cycling; no text or colours are set here.
            setShape (button, 1);
            button.cycling = false;
            break;
        case 12:
        case 13:
        case 15:
        case 14:
        case 16:
        {
            const juce_wchar glyph = id == 12   ? 0xE104
                                     : id == 13 ? 0xE11E
                                     : id == 15 ? 0xE11C
                                     : id == 14 ? 0xE11B
                                                : 0xE11D;
            button.setText (glyphText (glyph), glyphFont (3, white (0xF2), 14.0f), false);
            setShape (button, 1);
            // The menu buttons stay lit while their menu is open; manual and settings URL act at once.
            button.cycling = id == 12 || id == 13 || id == 15;
            break;
        }
        case 17:
        case 18:
        {
            const auto glyph = glyphText (id == 17 ? 0xE23B : 0xE23A);
            button.setStateText (0, glyph, glyphFont (3, white (0x3F), 14.0f), false);
            button.setStateText (1, glyph, glyphFont (3, white (0xF2), 14.0f), false);
            palette.setColour (0, transparentWhite);
            palette.setColour (2, transparentWhite);
            button.addPassiveState (0);
            setShape (button, 1);
            button.cycling = false;
            break;
        }
        case 19:
        {
            button.setText (glyphText (0xE120), glyphFont (3, white (0xF2), 14.0f), false);
            setShape (button, 1);
            button.cycling = true;

            // The learn highlight is slow and starts at its end: it lights only through the
            // repeats the editor asks for while learning.
            auto& highlight = button.getPainter().animations.at (1);
            highlight.setDuration (1000.0f);
            highlight.animateFromZero = false;
            break;
        }
        default:
            break;
    }

    // Ids 4 to 19, every styled case above, never take keyboard focus.
    if (id >= 4 && id <= 19)
        button.setWantsKeyboardFocus (false);

    // The tooltip is set only when it differs from the stored one.
    if (const String name (getButtonName (id)); button.getStoredTooltip() != name)
        button.setTooltip (name);

    // Added as a child only once; later restyling calls skip this.
    if (button.getParentComponent() != this)
        addAndMakeVisible (button);
}

void KVXToolbar::layOutButtons()
{
    // Table coordinates are in the parent's space, so the toolbar's own position is subtracted:
    // spec x 120 with toolbar x 100 places the button at 20. The casts to int truncate.
    for (const auto& [id, button] : buttons)
    {
        const auto& spec = mapAt (buttonTable(), id);
        button->setBounds (static_cast<int> (spec.x - static_cast<float> (getX())),
                           static_cast<int> (spec.y - static_cast<float> (getY())), static_cast<int> (spec.width),
                           static_cast<int> (spec.height));
    }
}

void KVXToolbar::resized() { layOutButtons(); }

// A move changes the offsets subtracted above, so the buttons are placed again.
void KVXToolbar::moved() { layOutButtons(); }

void KVXToolbar::lookAndFeelChanged()
{
    // Reruns the same filter as the constructor; existing buttons are reused and pick up the new
    // foreground colour.
    for (const auto& [key, spec] : buttonTable())
        if (spec.toolbar == toolbarId)
            addButton (key);
}

bool KVXToolbar::updateAnimations (bool force)
{
    bool changed = false;

    for (const auto& [id, button] : buttons)
        changed = button->updateAnimations (force) || changed;

    return changed;
}
} // namespace juce
