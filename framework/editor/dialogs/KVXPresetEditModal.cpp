/*
 * Builds the edit dialog for the preset of key 3: name and notes fields filled from the
 * controller, a "Make Default" box ticked when that preset is the favourite, a message line with
 * reserved space, and Save/Cancel. commit checks the name, writes the edit, then the default
 * choice, and asks to be closed only when both writes succeed.
 */
#include "framework/editor/dialogs/KVXPresetEditModal.h"

namespace juce
{
KVXPresetEditModal::KVXPresetEditModal (std::shared_ptr<KVXPresetController> controller, const String& url,
                                        const KVXModalViewer::ModalSettings& request,
                                        const KVXPresetController::Values& values)
    : KVXPresetModal (std::move (controller), url, request, values)
{
    // get() on a request without key 3 throws, before any row is built.
    const String uuid (settingsString (uuidKey).get());
    const auto& c = *presetController;

    addTitle ("Edit " + quotedPresetName());
    // An empty placeholder: the field starts filled with the current name.
    nameField = makeNameField (c.getPresetName (uuid).get(), {});
    addRow (nameField);
    notesField = makeNotesField (c.getPresetNote (uuid).get());
    addRow (notesField);
    makeDefaultBox = makeCheckBox ("Make Default");
    addRow (makeDefaultBox);

    // Only a favourite the files name counts: without one the favourite index is a mere fallback.
    if (c.hasFavorite && c.favoriteIndex < c.presets.size() && c.presets[c.favoriteIndex].uuid == uuid)
        makeDefaultBox->getChild()->setState (1u, false);

    addMessageLine (true);
    addButtonRow ("Save");
    finishRows();
}

KVXPresetEditModal::~KVXPresetEditModal()
{
    makeDefaultBox.reset();
    notesField.reset();
    nameField.reset();
}

void KVXPresetEditModal::commit()
{
    const String uuid (settingsString (uuidKey).get());
    const auto name = nameField->editor->getText();

    // Only an empty name is refused; a name of spaces is not empty and goes through.
    if (name.isEmpty())
    {
        showMessage ("Preset name is required");
        return;
    }

    // The default is applied only after the edit is written. Either failure has already been shown
    // in the message line, and the dialog stays open.
    if (!succeeded (presetController->editUserPreset (uuid, name, notesField->editor->getText())) ||
        !applyMakeDefault (uuid, isTicked (*makeDefaultBox)))
        return;

    closeSignal.emit (1u);
}
} // namespace juce
