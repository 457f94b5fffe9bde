/*
 * Builds the "Create New Preset" rows, then on commit turns the typed name, notes and "Make
 * Default" tick into either a replace request or a new user preset. A name already used by any
 * preset is not saved here: the four values go into a request sent through modalRequestSignal, and
 * the replace dialog reads them back from its settings. Otherwise saveNewUserPreset writes the
 * preset with the captured parameter values and URL, "Make Default" is applied to the returned
 * uuid, and the dialog asks to close.
 */
#include "framework/editor/dialogs/KVXPresetSaveModal.h"

namespace juce
{
KVXPresetSaveModal::KVXPresetSaveModal (std::shared_ptr<KVXPresetController> controller, const String& url,
                                        const KVXModalViewer::ModalSettings& request,
                                        const KVXPresetController::Values& values)
    : KVXPresetModal (std::move (controller), url, request, values)
{
    addTitle ("Create New Preset");
    nameField = makeNameField ({}, "New Preset");
    addRow (nameField);
    notesField = makeNotesField ({});
    addRow (notesField);
    makeDefaultBox = makeCheckBox ("Make Default");
    addRow (makeDefaultBox);
    urlField = makeUrlField();
    addRow (urlField);
    addHelpLink();
    addMessageLine (true);
    addButtonRow ("Save");
    finishRows();
}

// Drops the row references in the destructor body, in this order, rather than leaving them to
// member destruction.
KVXPresetSaveModal::~KVXPresetSaveModal()
{
    makeDefaultBox.reset();
    urlField.reset();
    notesField.reset();
    nameField.reset();
}

void KVXPresetSaveModal::commit()
{
    const auto name = nameField->editor->getText();

    // An empty name saves nothing and leaves the dialog open with the message shown.
    if (name.isEmpty())
    {
        showMessage ("Preset name is required");
        return;
    }

    const auto notes = notesField->editor->getText();
    const bool makeDefault = isTicked (*makeDefaultBox);

    // Any preset of that name, factory ones included: the user confirms the replacement first.
    for (const auto& preset : presetController->presets)
    {
        // Names are compared exactly; when several presets share the name, the first in the list
        // becomes the replace target.
        if (preset.name == name)
        {
            auto request = makeSettings (replaceKind);
            request.set (uuidKey, preset.uuid);
            request.set (nameKey, name);
            request.set (notesKey, notes);
            request.values[makeDefaultKey] = makeDefault;
            modalRequestSignal.emit (request);
            return;
        }
    }

    auto outcome = Result::ok();
    const auto uuid = presetController->saveNewUserPreset (name, notes, presetUrl, parameterValues, &outcome);

    // A failed save stops before "Make Default" is touched, and a failed "Make Default" keeps the
    // dialog open too, so close is asked for only when both succeed.
    if (!succeeded (outcome) || !applyMakeDefault (uuid, makeDefault))
        return;

    closeSignal.emit (1u);
}
} // namespace juce
