/*
 * Holds the before and after snapshots of one change: perform applies after, undo applies before,
 * and both always report success.
 */
#include "framework/processor/undo/ChangeAction.h"

namespace juce
{
ChangeAction::ChangeAction (AudioProcessor& processor, std::weak_ptr<KVXPresetSelection> presets)
    : before (processor, presets), after (processor, presets)
{
}

bool ChangeAction::perform()
{
    after.apply();
    return true;
}

bool ChangeAction::undo()
{
    before.apply();
    return true;
}
} // namespace juce
