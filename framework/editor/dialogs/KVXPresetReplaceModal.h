#pragma once

#include "framework/editor/dialogs/KVXPresetModal.h"

namespace juce
{
/** "Replace “name”?": asked for by the save dialog when its name is in use; confirming saves the
    save dialog's name, notes and "Make Default" choice over that preset and closes both dialogs.
    Message thread.
*/
class KVXPresetReplaceModal : public KVXPresetModal
{
public:
    /** Builds the rows; see KVXPresetModal::create. */
    KVXPresetReplaceModal (std::shared_ptr<KVXPresetController> controller, const String& presetUrl,
                           const KVXModalViewer::ModalSettings& request,
                           const KVXPresetController::Values& parameterValues);
    ~KVXPresetReplaceModal() override;

    /** Saves over the named preset (a factory preset is never overwritten: the user copy gets a
        new uuid), applies "Make Default" and asks to close both dialogs. */
    void commit() override;
};
} // namespace juce
