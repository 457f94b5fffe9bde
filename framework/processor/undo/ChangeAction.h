#pragma once

#include "framework/processor/undo/KVXUndoableAction.h"
#include "framework/processor/state/StateSnapshot.h"

namespace juce
{
/** An undoable change of parameter values (a gesture, a preset load, pasted settings): the state
    before and the state after. Message thread.
*/
class ChangeAction : public KVXUndoableAction
{
public:
    /** An action with two empty snapshots of the processor's parameters. */
    ChangeAction (AudioProcessor& processor, std::weak_ptr<KVXPresetSelection> presets);

    /** Applies the state after the change. */
    bool perform() override;

    /** Applies the state before the change. */
    bool undo() override;

    /** The state before the change. */
    StateSnapshot before;

    /** The state after the change. */
    StateSnapshot after;
};
} // namespace juce
