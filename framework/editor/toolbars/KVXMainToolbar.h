#pragma once

#include "dsp/handover/QNTChecked.h"
#include "framework/editor/window/KVXHelpers.h"
#include "framework/editor/toolbars/KVXToolbar.h"

#include <memory>

namespace juce
{
/** The toolbar along the lower edge of the main pane: undo and redo, previous and next preset, the
    preset-name button that opens the preset browser, and the A/B compare group. It keeps the
    preset name, the undo/redo availability and the A/B state on display; the editor hands them in
    through the setters below, which it connects to the preset controller and the undo manager.

    The name of a preset that became modified turns italic only after 300 ms without further
    changes, so a value being dragged does not flicker the name; turning back shows at once.

    Message thread only.
*/
class KVXMainToolbar : public KVXToolbar, public std::enable_shared_from_this<KVXMainToolbar>
{
public:
    /** Button ids of this toolbar. */
    enum ButtonId : int
    {
        undoButton = 4,
        redoButton = 5,
        previousPresetButton = 6,
        presetNameButton = 7,
        nextPresetButton = 8,
        slotAButton = 9,
        copySlotButton = 10,
        slotBButton = 11
    };

    /** The toolbar with no name shown yet and slot B current when `bIsCurrent`. */
    explicit KVXMainToolbar (bool bIsCurrent);

    /** Stops the pending name update before anything else goes. */
    ~KVXMainToolbar() override;

    /** The preset name to show: a new name shows at once (with `force` always, animated), in the
        style of the latest modified flag; nothing shows before that flag was handed in. */
    void setPresetName (const String& name, bool force);

    /** Whether the current preset differs from its stored values; a change to true shows 300 ms
        later, a change to false at once. Stored but not shown before a name was handed in. */
    void setPresetModified (bool modified);

    /** Undo and redo available: their buttons bright and clickable, else dim and deaf. */
    void setUndoRedoState (bool canUndo, bool canRedo);

    /** Which compare slot is current (B when set): lights its letter and turns the copy button's
        arrow and tooltip the matching way. */
    void setABState (bool bIsCurrent);

    /** Shows the pending name and flag on the preset-name button, unless they are shown already
        and `force` is clear. Throws std::runtime_error "QNTChecked: value not valid" when either
        was never handed in. */
    void updatePresetName (bool force);

    /** Restyles every button in the new colours, keeping the A/B state, and redraws the name. */
    void lookAndFeelChanged() override;

    /** What the preset-name button shows now. */
    const String& getShownPresetName() const noexcept { return shownPresetName; }
    bool getShownModified() const noexcept { return shownModified; }

private:
    QNTChecked<String> pendingPresetName;
    QNTChecked<bool> pendingModified;
    String shownPresetName;
    bool shownModified = false;
    bool hasShown = false;
    std::unique_ptr<KVXHelpers::AsyncFunction> presetNameUpdate;

    JUCE_DECLARE_NON_COPYABLE (KVXMainToolbar)
};
} // namespace juce
