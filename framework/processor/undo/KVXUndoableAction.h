#pragma once

namespace juce
{
/** One undoable change, recorded in a transaction of the undo manager and owned by it.

    Both operations return false when they could not act; the undo manager then stops walking its
    transaction. Message thread.
*/
class KVXUndoableAction
{
public:
    /** Releases the action's state. */
    virtual ~KVXUndoableAction() = default;

    /** Does (or redoes) the change; true on success. Message thread. */
    virtual bool perform() = 0;

    /** Reverts the change; true on success. Message thread. */
    virtual bool undo() = 0;
};
} // namespace juce
