#include "framework/editor/toolbars/KVXToolbar.h"

#include "product/layout/QNT0007EditorLayout.h"
#include "product/parameters/mapAt.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace juce
{
namespace
{
constexpr uint32_t transparentWhite = 0x00FFFFFFu;
constexpr uint32_t outlineColour = 0xFF111111u;

KVXFont glyphFont (int fontId, uint32_t colour, float size)
{
    return KVXFont (fontId, colour, 1, outlineColour, 0, size);
}

void setShape (KVXTextButton& button, int32_t shape, bool outline)
{
    auto& data = button.getPainter().mover.writerData;
    data.shape = shape;
    data.outline = outline;
    button.getPainter().mover.publish();
}

void setShape (KVXTextButton& button, int32_t shape)
{
    setShape (button, shape, button.getPainter().mover.writerData.outline);
}

/** What a button shows: nothing set (the A/B separator, whose glyph the main toolbar sets), one
    text in both states, or the same text in an idle (state 0) and a lit colour. */
enum class Content
{
    none,
    same,
    perState
};

/** Whether the background outline keeps the value the button was built with, or is set. */
enum class Outline
{
    asBuilt,
    off,
    on
};

/** Colour slot settings: kept as built, transparent white, or else the ink at that alpha. */
constexpr int16_t kept = -1;
constexpr int16_t clear = -2;

/** The look, behaviour and tooltip of one toolbar button. */
struct ButtonStyle
{
    int id;
    const char* name; // tooltip; empty: none
    Content content;
    juce_wchar glyph; // a symbol-font code point, or 0 to show `letter`
    const char* letter;
    int fontId;
    float fontSize;
    bool white;                     // the ink is white (banner) rather than the foreground
    uint32_t idleAlpha, alpha;      // the ink's alpha in state 0 (perState only) and otherwise
    std::array<int16_t, 6> colours; // palette slots 0 to 5
    bool idlePassive;               // state 0 is passive
    int32_t shape;                  // background style
    Outline outline;
    bool cycling;
    float highlightMs; // the highlight animation's duration; 0: as built
};

// clang-format off
constexpr ButtonStyle buttonStyles[] {
    // id, name,          content,            glyph,  letter,  font, size, white, idle, alpha,
    //     colours 0..5,                                              idle passive, shape, outline, cycling, highlight
    { 4,  "Undo",         Content::perState, 0xE110, nullptr, 3, 14.0f, false, 0x59, 0xFF,
          { clear, kept, clear, kept, kept, kept },                       true,  3, Outline::off,     false, 0.0f },
    { 5,  "Redo",         Content::perState, 0xE111, nullptr, 3, 14.0f, false, 0x59, 0xFF,
          { clear, kept, clear, kept, kept, kept },                       true,  3, Outline::off,     false, 0.0f },
    { 6,  "Prev Preset",  Content::same,     0xE80A, nullptr, 3, 18.0f, false, 0,    0xFF,
          { kept, kept, kept, kept, 0x26, kept },                         false, 3, Outline::asBuilt, false, 0.0f },
    { 7,  "Presets",      Content::same,     0,      "",      0, 14.0f, false, 0,    0xFF,
          { clear, clear, 0x26, clear, 0x26, clear },                     false, 3, Outline::asBuilt, true,  0.0f },
    { 8,  "Next Preset",  Content::same,     0xE80B, nullptr, 3, 18.0f, false, 0,    0xFF,
          { kept, kept, kept, kept, 0x26, kept },                         false, 3, Outline::asBuilt, false, 0.0f },
    { 9,  "Toggle A/B",   Content::perState, 0,      "A",     3, 15.0f, false, 0x59, 0xFF,
          { clear, 0x00, clear, 0x80, 0x26, kept },                       false, 1, Outline::on,      false, 0.0f },
    { 10, "",             Content::none,     0,      nullptr, 3, 17.0f, false, 0,    0xFF,
          { kept, kept, kept, kept, kept, kept },                         false, 1, Outline::asBuilt, false, 0.0f },
    { 11, "Toggle A/B",   Content::perState, 0,      "B",     3, 15.0f, false, 0x59, 0xFF,
          { clear, 0x00, clear, 0x80, 0x26, kept },                       false, 1, Outline::on,      false, 0.0f },
    // The menu buttons (12, 13, 15) stay lit while their menu is open; manual and settings URL
    // act at once.
    { 12, "Preferences",  Content::same,     0xE104, nullptr, 3, 14.0f, true,  0,    0xF2,
          { kept, kept, kept, kept, kept, kept },                         false, 1, Outline::asBuilt, true,  0.0f },
    { 13, "Diagnostics",  Content::same,     0xE11E, nullptr, 3, 14.0f, true,  0,    0xF2,
          { kept, kept, kept, kept, kept, kept },                         false, 1, Outline::asBuilt, true,  0.0f },
    { 14, "Manual",       Content::same,     0xE11B, nullptr, 3, 14.0f, true,  0,    0xF2,
          { kept, kept, kept, kept, kept, kept },                         false, 1, Outline::asBuilt, false, 0.0f },
    { 15, "Language",     Content::same,     0xE11C, nullptr, 3, 14.0f, true,  0,    0xF2,
          { kept, kept, kept, kept, kept, kept },                         false, 1, Outline::asBuilt, true,  0.0f },
    { 16, "Settings URL", Content::same,     0xE11D, nullptr, 3, 14.0f, true,  0,    0xF2,
          { kept, kept, kept, kept, kept, kept },                         false, 1, Outline::asBuilt, false, 0.0f },
    { 17, "Zoom",         Content::perState, 0xE23B, nullptr, 3, 14.0f, true,  0x3F, 0xF2,
          { clear, kept, clear, kept, kept, kept },                       true,  1, Outline::asBuilt, false, 0.0f },
    { 18, "Zoom",         Content::perState, 0xE23A, nullptr, 3, 14.0f, true,  0x3F, 0xF2,
          { clear, kept, clear, kept, kept, kept },                       true,  1, Outline::asBuilt, false, 0.0f },
    // The learn highlight is slow and starts at its end: it lights only through the repeats the
    // editor asks for while learning.
    { 19, "MIDI Learn",   Content::same,     0xE120, nullptr, 3, 14.0f, true,  0,    0xF2,
          { kept, kept, kept, kept, kept, kept },                         false, 1, Outline::asBuilt, true,  1000.0f },
};
// clang-format on

const ButtonStyle* styleOf (int id)
{
    const auto* found = std::find_if (std::begin (buttonStyles), std::end (buttonStyles),
                                      [id] (const ButtonStyle& style) { return style.id == id; });
    return found != std::end (buttonStyles) ? found : nullptr;
}

/** Gives a button its look and behaviour; `foreground` is the toolbar's foreground colour C. */
void applyStyle (KVXTextButton& button, const ButtonStyle& style, uint32_t foreground)
{
    const auto withAlpha = [] (uint32_t rgb, uint32_t alpha) { return (alpha << 24) | (rgb & 0x00FFFFFFu); };
    const auto ink = style.white ? 0xFFFFFFFFu : foreground;
    const auto text =
        style.glyph != 0 ? glyphText (style.glyph) : std::string (style.letter != nullptr ? style.letter : "");

    if (style.content == Content::same)
    {
        button.setText (text, glyphFont (style.fontId, withAlpha (ink, style.alpha), style.fontSize), false);
    }
    else if (style.content == Content::perState)
    {
        button.setStateText (0, text, glyphFont (style.fontId, withAlpha (ink, style.idleAlpha), style.fontSize),
                             false);
        button.setStateText (1, text, glyphFont (style.fontId, withAlpha (ink, style.alpha), style.fontSize), false);
    }

    auto& palette = *button.scaffold;

    for (size_t slot = 0; slot < style.colours.size(); ++slot)
        if (const auto colour = style.colours[slot]; colour != kept)
            palette.setColour (static_cast<int> (slot), colour == clear
                                                            ? transparentWhite
                                                            : withAlpha (foreground, static_cast<uint32_t> (colour)));

    if (style.idlePassive)
        button.addPassiveState (0);

    if (style.outline == Outline::asBuilt)
        setShape (button, style.shape);
    else
        setShape (button, style.shape, style.outline == Outline::on);

    button.cycling = style.cycling;

    if (style.highlightMs > 0.0f)
    {
        auto& highlight = button.getPainter().animations.at (1);
        highlight.setDuration (style.highlightMs);
        highlight.animateFromZero = false;
    }
}
} // namespace

std::string glyphText (juce_wchar codePoint) { return String::charToString (codePoint).toStdString(); }

const std::map<int, KVXToolbar::ButtonSpec>& KVXToolbar::buttonTable()
{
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
    for (const auto& [key, spec] : buttonTable())
        if (spec.toolbar == toolbarId)
            addButton (key);
}

KVXToolbar::~KVXToolbar()
{
    removeAllChildren();
    buttons.clear();
}

uint32_t KVXToolbar::foreground (uint32_t alpha) const
{
    return (alpha << 24) | (scaffold->findColour (foregroundColourId) & 0x00FFFFFFu);
}

std::string KVXToolbar::getButtonName (int id)
{
    const auto* style = styleOf (id);
    return style != nullptr ? style->name : std::string();
}

KVXTextButton& KVXToolbar::getButton (int id) const { return *mapAt (buttons, id); }

void KVXToolbar::addButton (int id)
{
    auto& slot = buttons[id];

    if (slot == nullptr)
        slot = std::make_unique<KVXTextButton> (static_cast<unsigned int> (id), 2u);

    auto& button = *slot;

    if (const auto* style = styleOf (id))
    {
        applyStyle (button, *style, foreground (0xFF));
        button.setWantsKeyboardFocus (false);
    }

    if (const String name (getButtonName (id)); button.getStoredTooltip() != name)
        button.setTooltip (name);

    if (button.getParentComponent() != this)
        addAndMakeVisible (button);
}

void KVXToolbar::layOutButtons()
{
    for (const auto& [id, button] : buttons)
    {
        const auto& spec = mapAt (buttonTable(), id);
        button->setBounds (static_cast<int> (spec.x - static_cast<float> (getX())),
                           static_cast<int> (spec.y - static_cast<float> (getY())), static_cast<int> (spec.width),
                           static_cast<int> (spec.height));
    }
}

void KVXToolbar::resized() { layOutButtons(); }

void KVXToolbar::moved() { layOutButtons(); }

void KVXToolbar::lookAndFeelChanged()
{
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
