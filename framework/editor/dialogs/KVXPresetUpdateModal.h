#pragma once

#include "framework/editor/dialogs/KVXPresetModal.h"

namespace juce
{
/** "Update “name”": gives a user preset the settings of the moment the dialog was asked for,
    shown as their URL. Message thread.
*/
class KVXPresetUpdateModal : public KVXPresetModal
{
public:
    /** Builds the rows; see KVXPresetModal::create. */
    KVXPresetUpdateModal (std::shared_ptr<KVXPresetController> controller, const String& presetUrl,
                          const KVXModalViewer::ModalSettings& request,
                          const KVXPresetController::Values& parameterValues);
    ~KVXPresetUpdateModal() override;

    /** Writes the captured values and URL into the preset, then asks to be closed. */
    void commit() override;

    std::shared_ptr<KVXTextEditorWithLabel> urlField;
};
} // namespace juce
