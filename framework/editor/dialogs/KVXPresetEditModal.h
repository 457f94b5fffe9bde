#pragma once

#include "framework/editor/dialogs/KVXPresetModal.h"

namespace juce
{
/** "Edit “name”": renames a user preset, replaces its notes and sets or clears "Make Default";
    the uuid stays. Message thread.
*/
class KVXPresetEditModal : public KVXPresetModal
{
public:
    /** Builds the rows; see KVXPresetModal::create. */
    KVXPresetEditModal (std::shared_ptr<KVXPresetController> controller, const String& presetUrl,
                        const KVXModalViewer::ModalSettings& request,
                        const KVXPresetController::Values& parameterValues);
    ~KVXPresetEditModal() override;

    /** An empty name is refused; otherwise renames, applies "Make Default" and asks to be closed. */
    void commit() override;

    std::shared_ptr<KVXTextEditorWithLabel> nameField;
    std::shared_ptr<KVXTextEditorWithLabel> notesField;
    std::shared_ptr<KVXComponentWithLabel<KVXTextButton>> makeDefaultBox;
};
} // namespace juce
