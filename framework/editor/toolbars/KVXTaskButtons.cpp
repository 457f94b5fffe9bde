/*
 * Builds and owns the column of task buttons. The constructor makes one `KVXTextButton` for each
 * button-table row with toolbar 0. `addTaskButton` styles each button by id and adds it as a
 * child. `layOutButtons` re-places the buttons from the table whenever the container is resized or
 * moved. Clicks are handled by whoever connects to the buttons' own signals; the container only
 * forwards animation ticks.
 */
#include "framework/editor/toolbars/KVXTaskButtons.h"

#include "framework/editor/toolbars/KVXToolbar.h"
#include "product/parameters/mapAt.h"

namespace juce
{
namespace
{
constexpr uint32_t white = 0xFFFFFFFFu;
}

KVXTaskButtons::KVXTaskButtons()
{
    // The table is a `std::map`, so buttons are built in ascending id order.
    for (const auto& [key, spec] : KVXToolbar::buttonTable())
        if (spec.toolbar == 0)
            addTaskButton (key);

    // The container ignores clicks itself but still passes them on to its buttons.
    setInterceptsMouseClicks (false, true);
}

KVXTaskButtons::~KVXTaskButtons()
{
    // The children are detached first, while the map still owns them, so the component never holds
    // pointers to destroyed buttons.
    removeAllChildren();
    buttons.clear();
}

std::string KVXTaskButtons::getButtonName (KVTaskButtonId id)
{
    switch (id)
    {
        case advancedControlsTask:
            return "Advanced Controls";
        case showPluginOptionsTask:
            return "Show Plugin Options";
        case getCurrentSettingsTask:
            return "Get Current Settings";
        case prereleaseVersionTask:
            return "Prerelease Version";
        default:
            return {};
    }
}

KVXTextButton& KVXTaskButtons::getButton (int id) const { return *mapAt (buttons, id); }

void KVXTaskButtons::addTaskButton (int id)
{
    // The table lookup comes before the duplicate check, so an id missing from the table throws
    // even when a button for it already exists.
    const auto& spec = mapAt (KVXToolbar::buttonTable(), id);

    if (buttons.count (id) != 0)
        return;

    const auto size = static_cast<float> (spec.glyphSize);
    auto button =
        std::make_unique<KVXTextButton> (static_cast<unsigned int> (id), id == advancedControlsTask ? 2u : 1u);

    if (id == advancedControlsTask)
    {
        button->setText (glyphText (0xE118), KVXFont (3, white, 1, 0xFF111111u, 0, size), false);
    }
    else if (id == showPluginOptionsTask || id == getCurrentSettingsTask)
    {
        button->setText (id == showPluginOptionsTask ? "D" : "A", KVXFont (6, white, 1, 0xFF111111u, 0, size), false);
        button->cycling = false;
        button->pointingHandCursor = true;
        // Only the two letter buttons get shape 1; the advanced-controls button keeps the shape it
        // was built with.
        button->getPainter().mover.writerData.shape = 1;
    }

    button->getPainter().mover.writerData.shadow = false;
    // Changes to `writerData` take effect only once published, so this comes after every field is
    // written.
    button->getPainter().mover.publish();
    button->setWantsKeyboardFocus (false);

    // An id that has no name gives an empty string, which clears any tooltip that differs from it.
    if (const String name (getButtonName (static_cast<KVTaskButtonId> (id))); button->getStoredTooltip() != name)
        button->setTooltip (name);

    addAndMakeVisible (*button);
    buttons.emplace (id, std::move (button));
}

void KVXTaskButtons::layOutButtons()
{
    for (const auto& [id, button] : buttons)
    {
        const auto& spec = mapAt (KVXToolbar::buttonTable(), id);
        // Only x is made relative to the container; y is used as the table gives it, so the column
        // is assumed to sit at editor y 0.
        button->setBounds (static_cast<int> (spec.x - static_cast<float> (getX())), static_cast<int> (spec.y),
                           static_cast<int> (spec.width), static_cast<int> (spec.height));
    }
}

void KVXTaskButtons::resized() { layOutButtons(); }

void KVXTaskButtons::moved() { layOutButtons(); }

bool KVXTaskButtons::updateAnimations (bool force)
{
    for (const auto& [id, button] : buttons)
        button->updateAnimations (force);

    // The result is always false, whatever the buttons report.
    return false;
}
} // namespace juce
