/*
 * Builds the window's popup menus and runs whatever item is chosen. Builders read a Context, the
 * user prefs or the MIDI bindings, and give each actionable item the id itemId (action, argument).
 * popupMenuCallback reverses that pairing with decode and calls the matching Commands operation,
 * after calling menuClosed. Per-parameter commands act on every parameter of the clicked meter
 * when the click went through a sketch control, and otherwise on the one clicked parameter. The
 * MIDI Learn menu's binding items carry their own actions instead, which call the clear function
 * they were built with.
 */
#include "framework/editor/menus/KVXEditorMenus.h"

#include "framework/editor/menus/KVXPopupMenu.h"
#include "product/layout/QNTControlTable.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Constants.h"
#include "product/parameters/QNT0007Parameters.h"

#include <algorithm>
#include <cmath>

namespace juce
{
namespace
{
// Puts the name between the two marks given as UTF-8 bytes; the Presets items use it for the last
// preset's name.
String quoted (const String& name)
{
    return String (CharPointer_UTF8 ("\xe2\x80\x9c")) + name + String (CharPointer_UTF8 ("\xe2\x80\x9d"));
}

// Shorthand the builders use for an item with an id and its enabled and ticked states.
PopupMenu::Item item (const String& text, int id, bool enabled = true, bool ticked = false)
{
    PopupMenu::Item i (text);
    i.itemID = id;
    i.isEnabled = enabled;
    i.isTicked = ticked;
    return i;
}

/** What a per-parameter command acts on: every parameter of the meter the click resolved to, else
    the clicked parameter. */
std::vector<unsigned> targetParameters (const KVXEditorMenus::PopupInfo& info)
{
    // The meter is checked first, so with both set the clicked parameter is acted on only as one
    // of the meter's parameters; with neither set (background or task button 2) the list is empty
    // and reset and lock do nothing.
    if (info.meter)
        return KVXEditorMenus::meterParameters (*info.meter);

    if (info.parameter)
        return {*info.parameter};

    return {};
}

// The lookup uses at(), so an index past the descriptor table throws std::out_of_range instead of
// reading past it.
String parameterName (unsigned index)
{
    // Latin-1 in the tables; the product's names are all plain ASCII.
    return String (QNT0007Parameters::descriptors().at (index).name);
}
} // namespace

// Scans the whole control table; a control counts when its style is 12 and its sketch id equals
// the meter, so results come in index order, and a meter no control uses gives an empty list.
std::vector<unsigned> KVXEditorMenus::meterParameters (int32_t meter)
{
    std::vector<unsigned> parameters;

    for (unsigned i = 0; i < QNTControlTable::count; ++i)
        if (QNTControlTable::descriptor (i).controlStyle == 12 && QNTControlTable::settings (i).sketchId == meter)
            parameters.push_back (i);

    return parameters;
}

std::optional<KVXEditorMenus::Decoded> KVXEditorMenus::decode (int result) noexcept
{
    // A dismissed menu returns 0 and headers carry -1, so neither reaches a command.
    if (result <= 0)
        return std::nullopt;

    // Single precision, as the ids were designed for: exact for every id the menus use.
    const auto w =
        static_cast<int> (std::floor ((std::sqrt (8.0f * static_cast<float> (result) + 1.0f) - 1.0f) * 0.5f));
    // w is the largest integer with w(w+1)/2 <= result, which is action + argument. Example:
    // itemId (language, 3) = 26*27/2 + 3 = 354; sqrt (2833) is about 53.2, so w = 26, argument =
    // 354 - 351 = 3 and action = 26 - 3 = 23.
    const int argument = result - w * (w + 1) / 2;
    const int action = w - argument;

    // The argument lies between 0 and w, so action is never negative. It is 0 for ids such as 2 =
    // itemId (0, 1), and it is above the enum for ids such as 465 = itemId (30, 0); both are
    // dropped.
    if (action <= 0 || action > midiLearn)
        return std::nullopt;

    return Decoded{action, argument};
}

void KVXEditorMenus::popupMenuCallback (int result, Commands* commands, const PopupInfo& info)
{
    // A null commands means the window has closed; returning before menuClosed keeps anything from
    // reaching it.
    if (commands == nullptr)
        return;

    // Runs on every completion, chosen or dismissed, before any command; the SafePointer yields
    // null if the clicked component was deleted while the menu was open.
    commands->menuClosed (info.component.getComponent());

    const auto decoded = decode (result);

    if (!decoded)
        return;

    const int argument = decoded->argument;
    auto& c = *commands;

    switch (decoded->action)
    {
        case copySettings:
            c.copySettingsToClipboard();
            break;
        case pasteSettings:
            c.pasteSettingsFromClipboard();
            break;
        case resetAll:
            c.resetAllToDefaults();
            break;
        case resetMeters:
            c.resetMeters();
            break;
        case resetToPreset:
            c.resetToLastPreset();
            break;
        case createPreset:
            c.createPreset();
            break;
        case updatePreset:
            c.updateLastPreset();
            break;
        case resetToDefault:
            // Issues one reset for each target parameter, so a meter click resets every parameter
            // of that meter.
            for (const auto index : targetParameters (info))
                c.resetParameterToDefault (index);
            break;
        case showInManual:
            // A meter's anchor stands even when empty: the address then ends in "#".
            if (info.meter)
                c.openWebPage (QNT0007Constants::manualPage() + "#" + QNT0007Meters::descriptor (*info.meter).text);
            else if (info.parameter)
                c.openWebPage (manualAnchor (*info.parameter));
            break;
        case openProductPage:
            c.openWebPage (QNT0007Constants::productPage());
            break;
        case advancedPane:
            c.setAlwaysOpenAdvancedPane (argument != 0);
            break;
        case keyboardFocus:
            c.setKeyboardFocusMode (argument);
            break;
        case metering:
            c.toggleMetering();
            break;
        case scrolling:
            c.toggleScrollInput();
            break;
        case tooltips:
            c.toggleTooltips();
            break;
        case granularity:
            c.setGranularity (argument);
            break;
        case hoverMarkers:
            c.toggleHoverMarkers();
            break;
        case size80:
        case size100:
        case size120:
        case size140:
        case size200:
            // size80 to size200 are consecutive, so action - size80 indexes sizeSteps: size120
            // (20) gives index 2, which is 120.0f.
            c.setWindowSizePercent (static_cast<float> (sizeSteps[decoded->action - size80]));
            break;
        case language:
        {
            const auto& offered = QNT0007Constants::offeredLanguages;

            // An argument that is not among the offered languages is dropped instead of being
            // passed on.
            if (std::find (offered.begin(), offered.end(), argument) != offered.end())
                c.setLanguage (argument);
            break;
        }
        case lock:
            for (const auto index : targetParameters (info))
                c.toggleParameterLock (index);
            break;
        case darkMode:
            c.setDarkMode (argument);
            break;
        case diagnostics:
            // The diagnostics item's id 351 = itemId (26, 0) decodes to this action, and it runs
            // no command here.
            break;
        case readManual:
            c.openWebPage (QNT0007Constants::manualPage());
            break;
        case gpuAcceleration:
            c.setGPUAcceleration (argument);
            break;
        case midiLearn:
            c.toggleMidiLearn();
            break;
        default:
            break;
    }
}

bool KVXEditorMenus::isLockable (unsigned parameterIndex, bool controlDisabled)
{
    // The count check comes first, so an index at or past the count is rejected before its
    // descriptor is looked up. Index 0 and a descriptor whose alwaysBright is 1 are never
    // lockable.
    return parameterIndex != 0 && parameterIndex < QNT0007Parameters::count &&
           QNT0007Parameters::descriptor (parameterIndex).alwaysBright != 1 && !controlDisabled;
}

bool KVXEditorMenus::clipboardHoldsSettings (const String& clipboard)
{
    // True as soon as any marker occurs anywhere in the clipboard text; an empty marker list gives
    // false.
    for (const auto& marker : QNT0007Constants::webPathSegments())
        if (clipboard.contains (String (marker)))
            return true;

    return false;
}

std::string KVXEditorMenus::manualAnchor (unsigned parameterIndex)
{
    // The anchor is the parameter's compactName, appended after "#" to the manual page. at()
    // throws std::out_of_range for an index past the table.
    return QNT0007Constants::manualPage() + "#" + QNT0007Parameters::descriptors().at (parameterIndex).compactName;
}

// Sections in order: the clicked parameter (only when there is one), Plugin Settings, Presets, and
// then General only when there is no parameter. A control's menu therefore never offers the
// sub-menus or the manual item.
PopupMenu KVXEditorMenus::contextMenu (const Context& context)
{
    PopupMenu menu;

    if (context.parameter)
    {
        const auto index = *context.parameter;
        // An empty title falls back to the parameter's name.
        KVXPopupMenu::addHeader (menu, context.title.isNotEmpty() ? context.title : parameterName (index));
        menu.addItem (item ("Show in Plugin Manual", itemId (showInManual, 0)));
        // The label is plural when the click resolved to a meter with more than one parameter,
        // matching targetParameters, which then resets all of them: a meter of three reads
        // "Values".
        const auto several = context.meter && meterParameters (*context.meter).size() > 1;
        menu.addItem (item (String ("Reset to Factory Default Value") + (several ? "s" : ""),
                            itemId (resetToDefault, 0), context.parameterEnabled));

        if (context.parameterLockable)
            menu.addItem (item ("Lock When Switching Presets", itemId (lock, 0), true, context.parameterLocked));
    }

    // No separator at the top: the background's menu starts with its first header.
    if (menu.getNumItems() > 0)
        menu.addSeparator();

    KVXPopupMenu::addHeader (menu, "Plugin Settings");
    menu.addItem (item ("Copy as URL to Clipboard", itemId (copySettings, 0)));
    // Paste is greyed out unless the clipboard text captured when the menu opened holds a settings
    // marker.
    menu.addItem (item ("Paste From Clipboard", itemId (pasteSettings, 0), clipboardHoldsSettings (context.clipboard)));
    menu.addItem (item ("Reset All to Defaults", itemId (resetAll, 0)));
    menu.addItem (item ("Reset Meters", itemId (resetMeters, 0)));

    menu.addSeparator();
    KVXPopupMenu::addHeader (menu, "Presets");
    const auto name = quoted (context.lastPresetName);
    // Reset needs a modified preset; Update also needs the selected preset not to be a factory
    // one.
    menu.addItem (item ("Reset to " + name + " Preset", itemId (resetToPreset, 0), context.presetModified));
    menu.addItem (item ("Update " + name + " Preset", itemId (updatePreset, 0),
                        context.presetModified && !context.factoryPreset));
    menu.addItem (item ("Create New Preset", itemId (createPreset, 0)));

    if (!context.parameter)
    {
        menu.addSeparator();
        KVXPopupMenu::addHeader (menu, "General");

        // Each sub-menu builder is called here, at build time, and only when it is set; Language
        // also needs more than one offered language.
        if (QNT0007Constants::offeredLanguages.size() > 1 && context.languageMenu)
            menu.addSubMenu ("Language", context.languageMenu(), true);

        if (context.preferencesMenu)
            menu.addSubMenu ("Preferences", context.preferencesMenu(), true);

        if (context.diagnosticsMenu)
            menu.addSubMenu ("Diagnostics", context.diagnosticsMenu(), true);

        if (context.midiLearnMenu)
            menu.addSubMenu ("MIDI Learn", context.midiLearnMenu(), true);

        menu.addSeparator();
        menu.addItem (item ("Read " + String (QNT0007Constants::productName()) + " Manual", itemId (readManual, 0)));
    }

    return menu;
}

String KVXEditorMenus::nativeLanguageName (int language)
{
    // Indexed by language number. The French literal is split in two because "a" is a hex digit
    // and would otherwise extend the preceding \xa7 escape.
    static const char* const names[] = {
        "English",
        "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4", // Korean
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", // Japanese
        "Portugu\xc3\xaas",
        "Fran\xc3\xa7"
        "ais",
        "Italiano",
        "Espa\xc3\xb1ol",
        "\xd8\xa7\xd9\x84\xd8\xb9\xd9\x8e\xd8\xb1\xd9\x8e\xd8\xa8\xd9\x90\xd9\x8a\xd9\x8e\xd9\x91\xd8\xa9", // Arabic
        "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87", // Simplified
        "\xe7\xb9\x81\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87", // Traditional
        "Asemic",
        "\xd7\xa2\xd6\xb4\xd7\x91\xd6\xb0\xd7\xa8\xd6\xb4\xd7\x99\xd7\xaa", // Hebrew
        "None",
    };

    // Any number outside the table, negative numbers included, gives an empty String.
    if (language < 0 || language >= static_cast<int> (std::size (names)))
        return {};

    return String::fromUTF8 (names[language]);
}

PopupMenu KVXEditorMenus::languageMenu (int effectiveLanguage)
{
    PopupMenu menu;

    // Each offered language becomes itemId (language, d), and the dispatcher checks the argument
    // against the same list.
    for (const auto d : QNT0007Constants::offeredLanguages)
        menu.addItem (item (nativeLanguageName (d), itemId (language, d), true, d == effectiveLanguage));

    return menu;
}

PopupMenu KVXEditorMenus::preferencesMenu (const KVXUserPrefs& prefs, int gpuAtOpen)
{
    PopupMenu unsorted;

    // A two-way preference: the pref's labels 0 and 1, with the tick on the one equal to value; a
    // value other than 0 or 1 ticks neither.
    const auto twoChoices = [&unsorted] (const KVXUserPrefs::PrefBase& pref, int action, int value)
    {
        PopupMenu sub;
        sub.addItem (item (pref.getLabel (0), itemId (action, 0), true, value == 0));
        sub.addItem (item (pref.getLabel (1), itemId (action, 1), true, value == 1));
        unsorted.addSubMenu (pref.getTitle(), sub, true);
    };

    // Normalised to 0 or 1 so that any nonzero setting ticks the second choice; granularity and
    // key entry are passed on as stored.
    const auto advanced = static_cast<int> (prefs.alwaysOpenAdvPane.value) != 0 ? 1 : 0;
    twoChoices (prefs.alwaysOpenAdvPane, advancedPane, advanced);
    twoChoices (prefs.granularity, granularity, static_cast<int> (prefs.granularity.value));
    twoChoices (prefs.doubleClickKeyEntry, keyboardFocus, static_cast<int> (prefs.doubleClickKeyEntry.value));

    // Linux desktops report an appearance (XSETTINGS), so the three-way choice is always offered.
    {
        const auto mode = static_cast<int> (prefs.darkMode.value);
        PopupMenu sub;
        sub.addItem (item ("Off", itemId (darkMode, 0), true, mode == 0));
        sub.addItem (item ("On", itemId (darkMode, 1), true, mode == 1));
        sub.addItem (item ("Auto", itemId (darkMode, 2), true, mode == 2));
        unsorted.addSubMenu (prefs.darkMode.getTitle(), sub, true);
    }

    // Plain toggles, ticked when the stored value is nonzero; choosing one calls the matching
    // toggle command rather than setting a value.
    unsorted.addItem (
        item (prefs.metering.getTitle(), itemId (metering, 0), true, static_cast<int> (prefs.metering.value) != 0));
    unsorted.addItem (
        item (prefs.scrolling.getTitle(), itemId (scrolling, 0), true, static_cast<int> (prefs.scrolling.value) != 0));
    unsorted.addItem (
        item (prefs.tooltips.getTitle(), itemId (tooltips, 0), true, static_cast<int> (prefs.tooltips.value) != 0));
    unsorted.addItem (item (prefs.hoverMarkers.getTitle(), itemId (hoverMarkers, 0), true,
                            static_cast<int> (prefs.hoverMarkers.value) != 0));

    {
        const auto gpu = static_cast<int> (prefs.gpuAcceleration.value);
        const String note (" (Reopen to Update)");
        PopupMenu sub;
        // The note marks the chosen setting when it differs from the one the window opened with:
        // opened with 0 and now set to 1 reads "Enabled (Reopen to Update)". An unchosen item
        // never carries the note.
        sub.addItem (item (String ("Enabled") + (gpu == 1 && gpuAtOpen != 1 ? note : String()),
                           itemId (gpuAcceleration, 1), true, gpu == 1));
        sub.addItem (item (String ("Reduced") + (gpu == 0 && gpuAtOpen != 0 ? note : String()),
                           itemId (gpuAcceleration, 0), true, gpu == 0));
        unsorted.addSubMenu (prefs.gpuAcceleration.getTitle(), sub, true);
    }

    {
        const auto current = prefs.uiScale.value;
        PopupMenu sub;
        bool anyTicked = false;

        for (int i = 0; i < static_cast<int> (std::size (sizeSteps)); ++i)
        {
            const bool ticked = sizeSteps[i] == current;
            anyTicked = anyTicked || ticked;
            sub.addItem (item (prefs.uiScale.getLabel (sizeSteps[i]), itemId (size80 + i, 0), true, ticked));
        }

        // A scale that matches no step, such as 110, adds a separator and a disabled, ticked line
        // showing that scale, so the current size is still marked; its id of -1 reaches no
        // command.
        if (!anyTicked)
        {
            sub.addSeparator();
            sub.addItem (item (prefs.uiScale.getLabel (current), -1, false, true));
        }

        unsorted.addSubMenu (prefs.uiScale.getTitle(), sub, true);
    }

    std::vector<PopupMenu::Item> items;

    // Only top-level entries are collected (no recursion), so each sub-menu keeps its own order.
    // stable_sort orders the entries by natural text comparison and keeps equal texts in the order
    // they were added.
    for (PopupMenu::MenuItemIterator it (unsorted, false); it.next();)
        items.push_back (it.getItem());

    std::stable_sort (items.begin(), items.end(),
                      [] (const PopupMenu::Item& a, const PopupMenu::Item& b)
                      { return a.text.compareNatural (b.text) < 0; });

    PopupMenu sorted;

    for (auto& i : items)
        sorted.addItem (std::move (i));

    return sorted;
}

String KVXEditorMenus::bindingText (const KVXMidiMap::Key& key, unsigned parameterIndex)
{
    String prefix;

    // Other and unknown kinds leave the prefix empty, so their text starts with ": ".
    switch (key.first)
    {
        case KVXMidiMap::pitchBend:
            prefix = "Pitch Bend";
            break;
        case KVXMidiMap::controller:
            prefix = "CC #" + String (key.second);
            break;
        case KVXMidiMap::note:
            // Flat names with the octave and middle C as octave 4: note 61 reads "Note Db4".
            prefix = "Note " + MidiMessage::getMidiNoteName (key.second, false, true, 4);
            break;
        case KVXMidiMap::other:
        default:
            break;
    }

    return prefix + ": " + parameterName (parameterIndex);
}

PopupMenu KVXEditorMenus::midiLearnMenu (const KVXMidiMap::Map& bindings, bool learning,
                                         std::function<void (std::vector<KVXMidiMap::Key>)> clear)
{
    PopupMenu mapped;

    // Each binding's action captures its own key and the clear function by value, so it still
    // works after this function returns; an empty clear function makes it do nothing.
    for (const auto& [key, index] : bindings)
        mapped.addItem (bindingText (key, index), true, false,
                        [clear, k = key]
                        {
                            if (clear)
                                clear ({k});
                        });

    if (!bindings.empty())
    {
        std::vector<KVXMidiMap::Key> keys;

        for (const auto& entry : bindings)
            keys.push_back (entry.first);

        // Offered only when there are bindings. It clears every key the menu was built with, not
        // the bindings as they stand when it is chosen.
        mapped.addItem ("Clear All", true, false,
                        [clear, keys]
                        {
                            if (clear)
                                clear (keys);
                        });
    }

    // Enabled even when empty (JUCE would grey out a sub-menu without active items).
    PopupMenu::Item mappedItem ("Mapped (" + String (static_cast<int> (bindings.size())) + ") ");
    mappedItem.subMenu = std::make_unique<PopupMenu> (std::move (mapped));
    mappedItem.isEnabled = true;

    PopupMenu menu;
    menu.addItem (std::move (mappedItem));
    menu.addSeparator();
    // The learn toggle is ticked while learning; its id itemId (midiLearn, 0) = 29*30/2 = 435
    // decodes to toggleMidiLearn.
    menu.addItem (
        item ("MIDI Learn" + String (CharPointer_UTF8 ("\xe2\x80\xa6")), itemId (midiLearn, 0), true, learning));
    return menu;
}
} // namespace juce
