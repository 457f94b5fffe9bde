// How the window answers the mouse, the keyboard focus and files dropped on it.
#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "product/layout/QNT0007EditorLayout.h"
#include "product/layout/QNTControlTable.h"

#include <stdexcept>

namespace juce
{
namespace
{
// The presentation order: the parameter at each keyboard-focus row.
constexpr auto presentationOrder = []
{
    std::array<unsigned, QNT0007EditorLayout::presentationOrder.size()> order{};

    for (size_t row = 0; row < order.size(); ++row)
        order[row] = static_cast<unsigned> (QNT0007EditorLayout::presentationOrder[row]);

    return order;
}();
constexpr int presentationRows = static_cast<int> (presentationOrder.size());

int presentationRowOf (unsigned parameter)
{
    for (size_t row = 0; row < presentationOrder.size(); ++row)
        if (presentationOrder[row] == parameter)
            return static_cast<int> (row);

    throw std::out_of_range ("array::at");
}
} // namespace

class KVXAudioProcessorEditor::FocusTraverser : public KeyboardFocusTraverser
{
public:
    FocusTraverser (KVXAudioProcessorEditor& e, bool paneOpen) : editor (e), advancedOpen (paneOpen) {}

    Component* getDefaultComponent (Component*) override
    {
        return editor.getWantsKeyboardFocus() && editor.isEnabled() ? &editor : nullptr;
    }

    Component* getNextComponent (Component* current) override { return step (current, 1); }
    Component* getPreviousComponent (Component* current) override { return step (current, presentationRows - 1); }

    std::vector<Component*> getAllComponents (Component*) override
    {
        std::vector<Component*> all;

        for (const auto parameter : presentationOrder)
            if (auto* control = focusable (parameter))
                all.push_back (control);

        return all;
    }

private:
    Component* step (Component* current, int stride)
    {
        int row = stride == 1 ? 0 : presentationRows - 1;

        if (auto* control = dynamic_cast<KVXControl*> (current))
            row = (presentationRowOf (control->getIndex()) + stride) % presentationRows;

        for (int tried = 0; tried < presentationRows; ++tried, row = (row + stride) % presentationRows)
            if (auto* control = focusable (presentationOrder[static_cast<size_t> (row)]))
                return control;

        return nullptr;
    }

    KVXControl* focusable (unsigned parameter) const
    {
        if (parameter >= editor.controls.size() || editor.controls[parameter] == nullptr)
            return nullptr;

        auto& control = *editor.controls[parameter];

        if (!advancedOpen && inAdvancedPane (parameter))
            return nullptr;

        for (Component* c = &control; c != nullptr; c = c->getParentComponent())
            if (!c->isEnabled())
                return nullptr;

        if (!control.isVisible() || !control.isShowing() || !control.getWantsKeyboardFocus())
            return nullptr;

        if (control.getPainter().mover.writerData.dimmed)
            return nullptr;

        return &control;
    }

    KVXAudioProcessorEditor& editor;
    const bool advancedOpen;
};

std::unique_ptr<ComponentTraverser> KVXAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this, advancedPaneOpen);
}

bool KVXAudioProcessorEditor::hitTest (int x, int y) { return !isMenuShowing() && Component::hitTest (x, y); }

void KVXAudioProcessorEditor::mouseDown (const MouseEvent& event)
{
    const auto mods = event.mods;

    // The context menu belongs with the menus; a popup click does nothing else here.
    if (mods.isPopupMenu() && !mods.isShiftDown() && !mods.isAltDown() && !mods.isCommandDown())
        return;

    if ((mods.isShiftDown() || mods.isCommandDown()) && copyToLinkedControls (event.eventComponent, mods))
        return;

    if (getWantsKeyboardFocus() && isEnabled())
        grabKeyboardFocus();
    else if (auto* focused = Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}

bool KVXAudioProcessorEditor::copyToLinkedControls (Component* clicked, ModifierKeys mods)
{
    // Only positive numbers name a group: the tables mark "no group" with -1, and taking any
    // non-zero number as a group would link every control of the window to every other.
    const auto linkable = [] (const QNTControlSettings& s) { return s.linkGroups[0] > 0 && s.resetMetersMarker != 1; };
    auto* source = dynamic_cast<KVXControl*> (clicked);

    if (source == nullptr || !linkable (source->getSettings()))
        return false;

    const auto& groups = source->getSettings().linkGroups;
    const auto value = source->getParameter().getValue();

    for (const auto& control : controls)
    {
        if (control == nullptr || control.get() == source || !linkable (control->getSettings()))
            continue;

        const auto& other = control->getSettings().linkGroups;
        const bool qualifies =
            other[0] == groups[0] &&
            (mods.isCommandDown() ? (mods.isShiftDown() || other[2] == groups[2]) : other[1] == groups[1]);

        if (!qualifies || control->getIndex() >= static_cast<unsigned> (processor.getParameters().size()))
            continue;

        auto& parameter = *processor.parameters[control->getIndex()];
        parameter.beginGesture (0);
        parameter.endGesture (0);
        parameter.setValue (value);
        // What the parameter holds now (quantised, clamped, or unchanged while it is disabled),
        // not the value offered to it.
        parameter.sendValueChangedMessageToListeners (parameter.getValue());
    }

    return true;
}

int KVXAudioProcessorEditor::getControlParameterIndex (Component& component)
{
    if (ModifierKeys::currentModifiers.withoutMouseButtons() == ModifierKeys (ModifierKeys::altModifier))
        return -1;

    if (auto* control = dynamic_cast<KVXControl*> (&component))
        return static_cast<int> (control->getIndex());

    return -1;
}

void KVXAudioProcessorEditor::focusGained (FocusChangeType)
{
    // A dialog owns the keys while it shows: the focus that comes to the window (from a control
    // under the dialog that JUCE handed it back to, or from a click elsewhere) goes on to it.
    if (modalViewer != nullptr && modalViewer->isShowing() && modalViewer->currentView != nullptr)
        modalViewer->currentView->grabKeyboardFocus();
}

void KVXAudioProcessorEditor::globalFocusChanged (Component* focused)
{
    int id = -1;

    if (auto* ring = dynamic_cast<KVXFocusRing*> (focused))
        id = ring->focusRingData->elementId.load();

    processor.midiLearnTarget.exchange (id);
    sketchHost->setUISetting (KVXSketchPublic::Setting::focusedParameter, id);
}

bool KVXAudioProcessorEditor::isInterestedInFileDrag (const StringArray& files)
{
    return files.size() == 1 && sketchHost->isInterestedInFileDrag (files);
}

void KVXAudioProcessorEditor::filesDropped (const StringArray& files, int x, int y)
{
    // The drop the window said it takes, and no other.
    if (files.size() != 1)
        return;

    // The display places drops in editor points, whatever the window's size.
    const auto point = Point<float> (static_cast<float> (x), static_cast<float> (y)) / uiScale.load();
    sketchHost->filesDropped (files, roundToInt (point.x), roundToInt (point.y));
}
} // namespace juce
