#pragma once

#include "framework/editor/prefs/KVXUserPrefs.h"
#include "framework/processor/midi/KVXMidiMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace juce
{
/** The plug-in window's popup menus and the one dispatcher every chosen item goes through.

    The builders make `juce::PopupMenu` objects from a small record of what the window knows, so
    what a menu holds can be read before it is shown. Every actionable item carries
    `itemId (action, argument)`, the Cantor pairing of a command number 1 to 29 and a small
    argument; headers carry -1 and the diagnostics item 351, which no command answers. The
    dispatcher decodes a result and calls the matching operation of `Commands`, which the window
    implements. Message thread.
*/
class KVXEditorMenus
{
public:
    /** The command numbers of the items. */
    enum Action : int
    {
        copySettings = 1,
        pasteSettings = 2,
        resetAll = 3,
        resetMeters = 4,
        resetToPreset = 5,
        createPreset = 6,
        updatePreset = 7,
        resetToDefault = 8,
        showInManual = 9,
        openProductPage = 10,
        advancedPane = 11,
        keyboardFocus = 12,
        metering = 13,
        scrolling = 14,
        tooltips = 15,
        granularity = 16,
        hoverMarkers = 17,
        size80 = 18,
        size100 = 19,
        size120 = 20,
        size140 = 21,
        size200 = 22,
        language = 23,
        lock = 24,
        darkMode = 25,
        diagnostics = 26,
        readManual = 27,
        gpuAcceleration = 28,
        midiLearn = 29
    };

    /** (action + argument)(action + argument + 1)/2 + argument. */
    static constexpr int itemId (int action, int argument) noexcept
    {
        return (action + argument) * (action + argument + 1) / 2 + argument;
    }

    /** A decoded result id. */
    struct Decoded
    {
        int action = 0;
        int argument = 0;
    };

    /** The command of a result id, decoded in single precision as the ids were designed for;
        none for ids of 0 or below and for actions outside 1 to 29. */
    static std::optional<Decoded> decode (int result) noexcept;

    /** What the window implements for the dispatcher. Message thread. */
    class Commands
    {
    public:
        virtual ~Commands() = default;

        /** Every menu completion, chosen or dismissed, before the command: stop the load
            measurements, clear the menu-showing flag, reset the menu buttons and the clicked
            component's interaction state. */
        virtual void menuClosed (Component* clickedComponent) = 0;

        virtual void copySettingsToClipboard() = 0;
        virtual void pasteSettingsFromClipboard() = 0;
        virtual void resetAllToDefaults() = 0;
        virtual void resetMeters() = 0;
        virtual void resetToLastPreset() = 0;
        virtual void createPreset() = 0;
        virtual void updateLastPreset() = 0;
        virtual void resetParameterToDefault (unsigned parameterIndex) = 0;
        virtual void toggleParameterLock (unsigned parameterIndex) = 0;
        /** Opens a web page through the launcher. */
        virtual void openWebPage (const std::string& address) = 0;
        virtual void setAlwaysOpenAdvancedPane (bool open) = 0;
        virtual void setKeyboardFocusMode (int mode) = 0;
        virtual void toggleMetering() = 0;
        virtual void toggleScrollInput() = 0;
        virtual void toggleTooltips() = 0;
        virtual void setGranularity (int value) = 0;
        virtual void toggleHoverMarkers() = 0;
        virtual void setWindowSizePercent (float percent) = 0;
        virtual void setLanguage (int language) = 0;
        virtual void setDarkMode (int mode) = 0;
        virtual void setGPUAcceleration (int value) = 0;
        virtual void toggleMidiLearn() = 0;
    };

    /** The payload of a menu's completion: the component the menu was opened on (may be null),
        the parameter of the clicked control, when there was one, and the meter, when the click
        resolved through a sketch control. */
    struct PopupInfo
    {
        Component::SafePointer<Component> component;
        std::optional<unsigned> parameter;
        std::optional<int32_t> meter;
    };

    /** The parameters whose sketch controls belong to a meter, in index order. */
    static std::vector<unsigned> meterParameters (int32_t meter);

    /** Runs the command of `result`. With no window (`commands` null: it closed while the menu
        was open) nothing happens. */
    static void popupMenuCallback (int result, Commands* commands, const PopupInfo& info);

    /** What the window knows when it builds its right-click menu. */
    struct Context
    {
        /** The clicked parameter; none for the background or task button 2. */
        std::optional<unsigned> parameter;
        std::optional<int32_t> meter;   /**< Set when the click resolved through a sketch control. */
        String title;                   /**< The parameter section's header; empty: the parameter's name. */
        bool parameterEnabled = true;   /**< The parameter's control is enabled. */
        bool parameterLockable = false; /**< Not Master On/Off, not momentary, not disabled. */
        bool parameterLocked = false;   /**< Its "ParameterLockStates" flag. */

        String clipboard;      /**< The clipboard's text when the menu opens. */
        String lastPresetName; /**< Empty when no preset was recorded. */
        bool presetModified = false;
        bool factoryPreset = false; /**< The selected preset is a factory one. */

        /** The sub-menus of the general section, built only for the background. */
        std::function<PopupMenu()> languageMenu, preferencesMenu, diagnosticsMenu, midiLearnMenu;
    };

    /** The right-click menu (also task button 2's). */
    static PopupMenu contextMenu (const Context& context);

    /** The language menu: the offered languages by their native names, the effective one ticked. */
    static PopupMenu languageMenu (int effectiveLanguage);

    /** The Preferences menu, top-level entries sorted by text. `gpuAtOpen` is the GPU acceleration
        the window was opened with. */
    static PopupMenu preferencesMenu (const KVXUserPrefs& prefs, int gpuAtOpen);

    /** The MIDI Learn menu: the bindings (each clears itself), "Clear All", the learn toggle. */
    static PopupMenu midiLearnMenu (const KVXMidiMap::Map& bindings, bool learning,
                                    std::function<void (std::vector<KVXMidiMap::Key>)> clear);

    /** A language's name in its own script; empty for a number that is no language. */
    static String nativeLanguageName (int language);

    /** "CC #7: Threshold", "Note Db4: Threshold", "Pitch Bend: Threshold". */
    static String bindingText (const KVXMidiMap::Key& key, unsigned parameterIndex);

    /** Whether a parameter's lock item is offered: not Master On/Off, not a momentary trigger
        (Reset Meters), not a disabled control. */
    static bool isLockable (unsigned parameterIndex, bool controlDisabled);

    /** The settings-address marker the paste item looks for. */
    static bool clipboardHoldsSettings (const String& clipboard);

    /** Manual address with the parameter's anchor, e.g. ".../manual/3.15#AttackTimeConstant". */
    static std::string manualAnchor (unsigned parameterIndex);

    /** The window sizes of the size items, percent. */
    static constexpr int sizeSteps[] = {80, 100, 120, 140, 200};
};
} // namespace juce
