/*
 * Builds the dialogs' labelled check box. It is a two-state cycling button whose published painter
 * data selects shape 2, which the painter draws as an outlined box with a tick when on.
 */
#include "framework/ui/widgets/text/KVXComponentWithLabel.h"

namespace juce
{
std::shared_ptr<KVXComponentWithLabel<KVXTextButton>> makeLabelledCheckBox (const std::string& caption, bool optional)
{
    auto box = std::make_shared<KVXTextButton> (0u, 2u);
    box->cycling = true;
    box->setWantsKeyboardFocus (true);
    box->setMouseClickGrabsKeyboardFocus (true);

    auto& data = box->getPainter().mover.writerData;
    data.shape = 2;
    data.outline = true;
    box->getPainter().mover.publish();

    return std::make_shared<KVXComponentWithLabel<KVXTextButton>> (std::move (box), Rectangle<int> (108, 4, 192, 26),
                                                                   caption, optional);
}
} // namespace juce
