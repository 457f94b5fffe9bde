#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/ui/skia/KVXComponent.h"
#include "framework/ui/widgets/text/KVXTextButton.h"

#include <map>
#include <memory>
#include <string>

namespace juce
{
/** The task buttons' ids, shared with the editor. The prerelease id has no button in this build;
    the editor still knows it. */
enum KVTaskButtonId : int
{
    advancedControlsTask = 0,
    showPluginOptionsTask = 2,
    getCurrentSettingsTask = 3,
    prereleaseVersionTask = 20
};

/** The column of large white glyph buttons along the right edge of the main pane: current settings
    at the top, the advanced-pane toggle and the plugin options. One `KVXTextButton` per row of
    `KVXToolbar::buttonTable` with toolbar id 0; the editor connects to each button's click signal
    and decides what it does. The container itself takes no clicks; its buttons do.

    Message thread only.
*/
class KVXTaskButtons : public KVXComponent, public KVXSignals::Trackable
{
public:
    /** Builds a button for every task-button row of the table, in id order. */
    KVXTaskButtons();
    ~KVXTaskButtons() override;

    /** Builds, styles and shows the button of `id`; an id that has a button already keeps it. An
        id missing from the table throws std::out_of_range "map::at:  key not found". */
    void addTaskButton (int id);

    /** The tooltip name of a task button; empty for any other id. */
    static std::string getButtonName (KVTaskButtonId id);

    /** The button of `id`; a missing id throws std::out_of_range "map::at:  key not found". */
    KVXTextButton& getButton (int id) const;

    /** Each button at its table rectangle, with x relative to the container's left edge and y
        inside the container: the buttons keep their editor x wherever the column sits. */
    void resized() override;
    void moved() override;

    /** Ticks every button in id order; each marks its own drawing dirty. Returns false. */
    bool updateAnimations (bool force) override;

    /** Declared for the editor; the container never emits it (clicks come from the buttons). */
    KVXSignals::Signal<void (KVTaskButtonId, int)> taskSignal;

    /** The buttons by id; owned here and shown as this container's children. */
    std::map<int, std::unique_ptr<KVXTextButton>> buttons;

private:
    void layOutButtons();

    JUCE_DECLARE_NON_COPYABLE (KVXTaskButtons)
};
} // namespace juce
