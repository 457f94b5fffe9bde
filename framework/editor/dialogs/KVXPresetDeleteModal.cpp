#include "framework/editor/dialogs/KVXPresetDeleteModal.h"

namespace juce
{
KVXPresetDeleteModal::KVXPresetDeleteModal (std::shared_ptr<KVXPresetController> controller, const String& url,
                                            const KVXModalViewer::ModalSettings& request,
                                            const KVXPresetController::Values& values)
    : KVXPresetModal (std::move (controller), url, request, values)
{
    addTitle ("Delete " + quotedPresetName() + "?");
    // Takes no room until a failed write has something to say.
    addMessageLine (false);
    addButtonRow ("Delete");
    finishRows();
}

KVXPresetDeleteModal::~KVXPresetDeleteModal() = default;

void KVXPresetDeleteModal::commit()
{
    // A preset already gone (another instance deleted it) leaves nothing to do but close.
    if (const auto index = presetController->findPresetIndex (String (settingsString (uuidKey).get())))
        if (!succeeded (presetController->deleteUserPreset (*index)))
            return;

    closeSignal.emit (1u);
}
} // namespace juce
