/*
 * Builds the "Update" dialog from the request's preset name, showing the settings URL with its
 * help link and explanation. Commit reads the uuid from the request and writes the parameter
 * values and URL captured at construction into that preset.
 */
#include "framework/editor/dialogs/KVXPresetUpdateModal.h"

namespace juce
{
KVXPresetUpdateModal::KVXPresetUpdateModal (std::shared_ptr<KVXPresetController> controller, const String& url,
                                            const KVXModalViewer::ModalSettings& request,
                                            const KVXPresetController::Values& values)
    : KVXPresetModal (std::move (controller), url, request, values)
{
    addTitle ("Update " + quotedPresetName());
    urlField = makeUrlField();
    addRow (urlField);
    addHelpLink();
    addUrlExplanation();
    // Takes no room until a failed write has something to say.
    addMessageLine (false);
    addButtonRow ("Save");
    finishRows();
}

KVXPresetUpdateModal::~KVXPresetUpdateModal() { urlField.reset(); }

void KVXPresetUpdateModal::commit()
{
    const String uuid (settingsString (uuidKey).get());

    // The dialog closes only when the write succeeds; otherwise it stays open.
    if (succeeded (presetController->updateUserPreset (uuid, presetUrl, parameterValues)))
        closeSignal.emit (1u);
}
} // namespace juce
