/*
 * Makes the dialogs' labelled text field. makeField sets up an editor with 18-point text, the
 * given background and Return and Escape passed on, and the constructor places it in the labelled
 * row.
 */
#include "framework/ui/widgets/text/KVXTextEditorWithLabel.h"

namespace juce
{
namespace
{
std::shared_ptr<KVXTextEditor> makeField (uint32 backgroundArgb)
{
    auto field = std::make_shared<KVXTextEditor>();
    field->setFont (KVXFont (0, 0xffffffffu, 0, 0xff111111u, 0, 18.0f));
    field->scaffold->setColour (TextEditor::backgroundColourId, backgroundArgb);
    field->setConsumeReturnAndEscape (false);
    return field;
}
} // namespace

// Bases are built before members, so editor reads getChild() from a finished base.
KVXTextEditorWithLabel::KVXTextEditorWithLabel (const std::string& caption, bool optional, uint32 backgroundArgb)
    : KVXComponentWithLabel<KVXTextEditor> (makeField (backgroundArgb), Rectangle<int> (104, 4, 192, 26), caption,
                                            optional),
      editor (getChild())
{
}

KVXTextEditorWithLabel::~KVXTextEditorWithLabel() = default;
} // namespace juce
