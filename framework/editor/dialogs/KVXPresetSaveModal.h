#pragma once

#include "framework/editor/dialogs/KVXPresetModal.h"

namespace juce
{
/** "Create New Preset": a name, optional notes, "Make Default" and the settings URL with its help
    link. Saving under a name that some preset already has asks for the replace dialog instead.
    Message thread.
*/
class KVXPresetSaveModal : public KVXPresetModal
{
public:
    /** Builds the rows; see KVXPresetModal::create. */
    KVXPresetSaveModal (std::shared_ptr<KVXPresetController> controller, const String& presetUrl,
                        const KVXModalViewer::ModalSettings& request,
                        const KVXPresetController::Values& parameterValues);
    ~KVXPresetSaveModal() override;

    /** An empty name is refused; a name in use asks for the replace dialog; otherwise the preset is
        saved under a new uuid and the dialog asks to be closed. */
    void commit() override;

    std::shared_ptr<KVXTextEditorWithLabel> nameField;
    std::shared_ptr<KVXTextEditorWithLabel> notesField;
    std::shared_ptr<KVXTextEditorWithLabel> urlField;
    std::shared_ptr<KVXComponentWithLabel<KVXTextButton>> makeDefaultBox;
};
} // namespace juce
