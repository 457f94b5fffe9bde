#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/editor/diagnostics/KVXDiagnostics.h"
#include "framework/editor/menus/KVXEditorMenus.h"
#include "framework/ui/skia/KVXSkiaComponent.h"

#include <atomic>
#include <memory>

namespace juce
{
/** Gives a plug-in window its menus: the right-click menu, the banner's Preferences, Diagnostics,
    Language and MIDI Learn buttons and task button 2, every command those menus hold, MIDI learn
    mode with its frame, and the diagnostics report.

    Made by the window once its views exist and destroyed with it. It is also the lifetime token of
    every menu it shows: the menus complete through `KVXEditorMenus::popupMenuCallback` wrapped with
    `ModalCallbackFunction::forComponent` on this object, so a menu still open after the window
    (and this object) went away does nothing. Message thread.
*/
class KVXEditorMenuDriver : public Component,
                            public KVXEditorMenus::Commands,
                            public KVXSignals::Trackable,
                            private ComponentListener
{
public:
    /** Connects to the window's buttons and mouse, and starts in step with the processor's learn
        flag (a window opened while the processor still learns shows the frame and runs the MIDI Learn
        button's highlight at once). */
    explicit KVXEditorMenuDriver (KVXAudioProcessorEditor& editor);

    /** Leaves MIDI learn with no target (with no window, no control has focus) and stops the load
        measuring a diagnostics menu started. */
    ~KVXEditorMenuDriver() override;

    /** Builds and shows the right-click menu at `pointInRoot`; `clicked` is null for task button 2. */
    void showContextMenu (Point<int> pointInRoot, Component* clicked);

    /** The "Show Plugin Options" task button: the right-click menu, without a clicked component,
        at the button's bottom-left corner. */
    void showPluginOptions();

    /** Shows a menu at a position in root coordinates, with no clicked component. */
    void showSubMenuAt (Point<int> pointInRoot, const PopupMenu& menu);

    /** The right-click menu's context for a click at `pointInRoot` on `clicked` (null: none). */
    KVXEditorMenus::Context makeContext (Point<int> pointInRoot, Component* clicked);

    /** What a right click resolved to. */
    struct Target
    {
        std::optional<unsigned> parameter;
        std::optional<int32_t> meter; /**< Set when the click resolved through a sketch control. */
        String title;                 /**< The menu's header for the target. */
        bool sketchHit = false;       /**< A sketch control's own hit test took the click. */
    };

    /** The clicked target: the showing controls under the point, searched against the
        presentation order from its end (a sketch control its own shape takes the click for, or,
        until a later control matches, the meter of one whose rectangle holds the point); failing
        that (or with no clicked component), the first HUD item whose rectangle holds the point.
        A HUD item's parameter above 21 throws std::out_of_range "array::at", a sketch control's
        unknown meter std::out_of_range "map::at:  key not found". */
    Target findTarget (Point<int> pointInRoot, Component* clicked) const;

    PopupMenu getLanguageMenu();
    PopupMenu getPreferencesMenu();
    PopupMenu getMidiLearnMenu();
    PopupMenu getDiagnosticsMenu();

    /** What the window knows for a report. */
    KVXDiagnostics::Sources diagnosticsSources();

    /** The long report, on the clipboard. */
    void copyDiagnosticsToClipboard();

    /** Removes bindings from the plug-in state and hands the new table to the audio thread. */
    void midiClearMap (const std::vector<KVXMidiMap::Key>& keys);

    /** MIDI learn as the window shows it. */
    bool isLearning() const noexcept { return learning; }

    /** The learn frame over the window; null while not learning. */
    Component* getLearnOverlay() const noexcept;

    /** The MIDI Learn button's highlight: runs while learning, stopped otherwise; null when the
        window has no such button. */
    KVXAnimation* learnHighlight() const;

    // KVXEditorMenus::Commands
    void menuClosed (Component* clickedComponent) override;
    void copySettingsToClipboard() override;
    void pasteSettingsFromClipboard() override;
    void resetAllToDefaults() override;
    void resetMeters() override;
    void resetToLastPreset() override;
    void createPreset() override;
    void updateLastPreset() override;
    void resetParameterToDefault (unsigned parameterIndex) override;
    void toggleParameterLock (unsigned parameterIndex) override;
    void openWebPage (const std::string& address) override;
    void setAlwaysOpenAdvancedPane (bool open) override;
    void setKeyboardFocusMode (int mode) override;
    void toggleMetering() override;
    void toggleScrollInput() override;
    void toggleTooltips() override;
    void setGranularity (int value) override;
    void toggleHoverMarkers() override;
    void setWindowSizePercent (float percent) override;
    void setLanguage (int language) override;
    void setDarkMode (int mode) override;
    void setGPUAcceleration (int value) override;
    void toggleMidiLearn() override;

    /** The completion of every menu shown here; `driver` is null once the window is gone. */
    static void popupMenuCallback (int result, KVXEditorMenuDriver* driver, KVXEditorMenus::PopupInfo info);

private:
    class LearnOverlay;

    /** Hears right clicks anywhere in the window; only those on the window's own background or on
        a control open the right-click menu. */
    struct RightClicks : MouseListener
    {
        explicit RightClicks (KVXEditorMenuDriver& d) : driver (d) {}
        void mouseDown (const MouseEvent& event) override;
        KVXEditorMenuDriver& driver;
    };

    void componentMovedOrResized (Component& component, bool wasMoved, bool wasResized) override;
    void show (const PopupMenu& menu, Point<int> pointInRoot, KVXEditorMenus::PopupInfo info, bool minimumWidth);
    void onBannerButton (unsigned id);
    void applyLearnMode();
    void switchLoadRecordsOff();
    void applyFocusGrabbing();
    bool controlDisabled (unsigned index) const;
    bool opensContextMenu (const Component* clicked) const;

    KVXAudioProcessorEditor& editor;
    KVXAudioProcessor& processor;
    const int gpuAtOpen;
    bool learning = false;
    std::shared_ptr<LearnOverlay> overlay;
    RightClicks rightClicks{*this};
};
} // namespace juce
