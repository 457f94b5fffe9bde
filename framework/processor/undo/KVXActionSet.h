#pragma once

#include "framework/processor/undo/KVXUndoableAction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace juce
{
/** One undo transaction: the actions recorded together, undone and redone as one step.

    The creation time lets a following edit that comes soon enough join this transaction.
    Message thread.
*/
struct KVXActionSet
{
    /** A transaction without actions, created at the given time. */
    explicit KVXActionSet (int64_t creationTimeMs) : creationTime (creationTimeMs) {}

    /** The actions in the order recorded. */
    std::vector<std::shared_ptr<KVXUndoableAction>> actions;

    /** When the transaction was created, in milliseconds since 1970. */
    int64_t creationTime = 0;
};
} // namespace juce
