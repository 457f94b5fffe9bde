#pragma once

#include "framework/editor/dialogs/KVXPresetModal.h"

namespace juce
{
/** "Delete “name”?": removes a user preset. Message thread. */
class KVXPresetDeleteModal : public KVXPresetModal
{
public:
    /** Builds the rows; see KVXPresetModal::create. */
    KVXPresetDeleteModal (std::shared_ptr<KVXPresetController> controller, const String& presetUrl,
                          const KVXModalViewer::ModalSettings& request,
                          const KVXPresetController::Values& parameterValues);
    ~KVXPresetDeleteModal() override;

    /** Deletes the preset when it is still in the list, then asks to be closed. */
    void commit() override;
};
} // namespace juce
