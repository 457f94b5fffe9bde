#pragma once

#include "framework/ui/widgets/text/KVXComponentWithLabel.h"
#include "framework/ui/widgets/text/KVXTextEditor.h"

#include <memory>
#include <string>

namespace juce
{
/** The labelled text field of the preset dialogs: a 192 × 26 field at (104, 4) in a 296 × 34 row.

    Return and Escape are not consumed by the field, so they reach the dialog after the field's
    own signals. Message thread.
*/
class KVXTextEditorWithLabel : public KVXComponentWithLabel<KVXTextEditor>
{
public:
    /** Makes the field in the dialogs' 18-point text on `backgroundArgb` (the dialog's
        `KVXLookAndFeel::dimmingColour`). */
    KVXTextEditorWithLabel (const std::string& caption, bool optional, uint32 backgroundArgb);
    ~KVXTextEditorWithLabel() override;

    /** The field, as the dialogs reach it. */
    const std::shared_ptr<KVXTextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (KVXTextEditorWithLabel)
};
} // namespace juce
