/*
 * Holds one KVXHeaderElement per controller section and keeps their sizes and positions in step.
 * Expansion changes and selection changes both run updateLayout. It measures each section through
 * layoutSection, sets its own height to the sum and then restacks the sections. Arrow keys move
 * the controller's selection one preset either way.
 */
#include "framework/editor/presets/KVXPresetComponent.h"

#include "framework/editor/dialogs/KVXGenericForm.h"

namespace juce
{
KVXPresetComponent::KVXPresetComponent (std::shared_ptr<KVXPresetController> controllerToUse)
    : controller (std::move (controllerToUse))
{
    // The list itself takes no clicks; its sections and rows do.
    setInterceptsMouseClicks (false, true);
    controller->presetSelected.connect (&KVXPresetComponent::selectionChanged, this);

    const auto count = static_cast<unsigned> (controller->sections.size());

    for (unsigned i = 0; i < count; ++i)
    {
        auto section = std::make_shared<KVXHeaderElement> (controller, i);
        heldChildren.push_back (section);
        addAndMakeVisible (*section);
        // One section opening or closing moves every section below it, so the whole list reflows.
        section->layoutChanged.connect (&KVXPresetComponent::updateLayout, this);
        sections.push_back (std::move (section));
    }
}

KVXPresetComponent::~KVXPresetComponent()
{
    removeAllChildren();
    // The children are detached before the sections that own them are released.
    sections.clear();
}

int KVXPresetComponent::layoutSection (KVXHeaderElement& section, int width) const
{
    const auto index = section.getSectionIndex();

    if (index >= controller->sections.size() || !controller->sections[index].expanded)
        return KVXHeaderElement::barHeight + 1;

    // Expanded, the height is the bar plus two points, then each row's laid-out height. For
    // example, rows of 17 and 34 give 20 + 2 + 51 = 73.
    int height = KVXHeaderElement::barHeight + 2;

    for (const auto& row : section.getRows())
        height += row->layoutForWidth (width);

    return height;
}

void KVXPresetComponent::updateLayout()
{
    const int width = getWidth();
    int total = 0;

    for (const auto& section : sections)
    {
        const int height = layoutSection (*section, width);
        // Every section takes the list's full width; its vertical position is set afterwards by
        // resized.
        section->setBounds (section->getX(), section->getY(), width, height);
        total += height;
    }

    setBounds (getX(), getY(), width, total);

    // setBounds lays out only what changed size; the rows may have new heights inside an unchanged
    // section, and the stacking depends on every height.
    for (const auto& section : sections)
        section->resized();

    resized();
}

void KVXPresetComponent::selectionChanged (unsigned)
{
    updateLayout();
    markSubtreeDirty (*this);
}

void KVXPresetComponent::resized()
{
    int y = 0;

    for (const auto& section : sections)
    {
        // Each section starts at the previous one's bottom, keeping its own width and height.
        section->setBounds (0, y, section->getWidth(), section->getHeight());
        y = section->getBottom();
    }
}

bool KVXPresetComponent::keyPressed (const KeyPress& key)
{
    const auto code = key.getKeyCode();
    const bool down = code == KeyPress::downKey || code == KeyPress::rightKey;
    const bool up = code == KeyPress::upKey || code == KeyPress::leftKey;

    if (!controller->selectedIndex.has_value() || (!down && !up))
        return false;

    const auto selected = *controller->selectedIndex;

    if (down && selected + 1 < controller->presets.size())
        return controller->applyPreset (selected + 1, true, true);

    if (up && selected > 0)
        return controller->applyPreset (selected - 1, true, true);

    return false;
}
} // namespace juce
