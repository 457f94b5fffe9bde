#include "framework/editor/dialogs/KVXPresetReplaceModal.h"

namespace juce
{
KVXPresetReplaceModal::KVXPresetReplaceModal (std::shared_ptr<KVXPresetController> controller, const String& url,
                                              const KVXModalViewer::ModalSettings& request,
                                              const KVXPresetController::Values& values)
    : KVXPresetModal (std::move (controller), url, request, values)
{
    // Checked here, where the request arrives, so a commit inside a click never throws.
    settingsString (nameKey).get();
    settingsString (notesKey).get();
    settingsString (makeDefaultKey).get();

    addTitle ("Replace " + quotedPresetName() + "?");
    // Takes no room until a failed write has something to say.
    addMessageLine (false);
    addButtonRow ("Replace");
    finishRows();
}

KVXPresetReplaceModal::~KVXPresetReplaceModal() = default;

void KVXPresetReplaceModal::commit()
{
    const String uuid (settingsString (uuidKey).get());
    const String name (settingsString (nameKey).get());
    const String notes (settingsString (notesKey).get());
    const bool makeDefault = static_cast<bool> (settings.values.at (makeDefaultKey));

    auto& controller = *presetController;
    const auto index = controller.findPresetIndex (uuid);

    // Only a preset of the user file's first section is overwritten in place, keeping its uuid.
    // Anything else (a factory preset above all) gets a user copy under a new uuid: written under
    // the old one, two presets would share it and the factory row would apply the user copy.
    const bool inPlace =
        index.has_value() && controller.presets[*index].isUser != 0 && controller.presets[*index].sectionIndex == 0;
    String savedUuid = uuid;

    if (inPlace)
    {
        if (!succeeded (controller.replaceUserPreset (uuid, name, notes, presetUrl, parameterValues)))
            return;
    }
    else
    {
        auto outcome = Result::ok();
        savedUuid = controller.saveNewUserPreset (name, notes, presetUrl, parameterValues, &outcome);

        if (!succeeded (outcome))
            return;
    }

    if (applyMakeDefault (savedUuid, makeDefault))
        closeSignal.emit (2u);
}
} // namespace juce
