#include "framework/editor/toolbars/KVXMainToolbar.h"

#include "product/parameters/mapAt.h"

namespace juce
{
namespace
{
// Long enough to cover a value being dragged, short enough to read as immediate afterwards.
constexpr int modifiedStyleDelayMs = 300;

// The name keeps this far from each end of its button.
constexpr float nameInset = 20.0f;
} // namespace

KVXMainToolbar::KVXMainToolbar (bool bIsCurrent)
    : KVXToolbar (1),
      presetNameUpdate (std::make_unique<KVXHelpers::AsyncFunction> ([this] { updatePresetName (false); }))
{
    setABState (bIsCurrent);
}

KVXMainToolbar::~KVXMainToolbar() { presetNameUpdate.reset(); }

void KVXMainToolbar::setPresetName (const String& name, bool force)
{
    if (pendingPresetName.isValid() && pendingPresetName.get() == name && !force)
        return;

    pendingPresetName = name;

    // The controller may name the preset before it reports the modified flag: the name then waits
    // for the flag instead of throwing out of the controller's signal.
    if (pendingModified.isValid())
        updatePresetName (force);
}

void KVXMainToolbar::setPresetModified (bool modified)
{
    if (pendingModified.isValid() && pendingModified.get() == modified)
        return;

    pendingModified = modified;

    if (!pendingPresetName.isValid())
        return;

    if (modified && hasShown)
    {
        if (!presetNameUpdate->isTimerRunning())
            presetNameUpdate->startTimer (modifiedStyleDelayMs);

        return;
    }

    updatePresetName (false);
}

void KVXMainToolbar::updatePresetName (bool force)
{
    const auto name = pendingPresetName.get();
    const bool modified = pendingModified.get();

    if (hasShown && name == shownPresetName && modified == shownModified && !force)
        return;

    shownPresetName = name;
    shownModified = modified;
    hasShown = true;

    auto& button = getButton (presetNameButton);
    auto data = std::make_shared<KVXTextButton::ButtonData>();
    data->paragraph = std::make_unique<KVXParagraph>();
    data->paragraph->resetBuilder (true);
    data->paragraph->addText (name.toStdString(),
                              KVXFont (modified ? 1 : 0, foreground (0xFF), 1, 0xFF111111u, 0, 14.0f));
    // The table width, not the component's: the name is laid out the same before the toolbar is.
    data->paragraph->layout (mapAt (buttonTable(), presetNameButton).width - nameInset);

    for (unsigned int state = 0; state < button.getNumStates(); ++state)
        if (state != button.getState())
            button.setButtonData (state, data, false);

    button.setButtonData (button.getState(), data, force);
}

void KVXMainToolbar::setUndoRedoState (bool canUndo, bool canRedo)
{
    getButton (undoButton).setState (canUndo ? 1u : 0u, false);
    getButton (redoButton).setState (canRedo ? 1u : 0u, false);
}

void KVXMainToolbar::setABState (bool bIsCurrent)
{
    auto& copy = getButton (copySlotButton);
    copy.setText (glyphText (bIsCurrent ? 0xE208 : 0xE207), KVXFont (3, foreground (0xFF), 1, 0xFF111111u, 0, 17.0f),
                  false);

    getButton (slotAButton).setState (bIsCurrent ? 0u : 1u, false);
    getButton (slotBButton).setState (bIsCurrent ? 1u : 0u, false);

    if (const String tip (bIsCurrent ? "Copy B to A" : "Copy A to B"); copy.getStoredTooltip() != tip)
        copy.setTooltip (tip);
}

void KVXMainToolbar::lookAndFeelChanged()
{
    KVXToolbar::lookAndFeelChanged();
    setABState (getButton (slotAButton).getState() != 1);
    hasShown = false;

    // A theme change before the first name and flag arrive has no name to redraw.
    if (pendingPresetName.isValid() && pendingModified.isValid())
        updatePresetName (false);
}
} // namespace juce
