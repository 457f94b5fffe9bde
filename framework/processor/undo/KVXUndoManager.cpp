/*
 * Keeps a list of transactions of shared actions and a position: transactions below it are done,
 * those from it on are undone. perform records into the last transaction or a new one. undo and
 * redo each walk one transaction and move the position only when every action succeeded. Each of
 * these ends by emitting availabilityChanged.
 */
#include "framework/processor/undo/KVXUndoManager.h"

#include <chrono>

namespace juce
{
int64_t KVXUndoManager::systemTimeMilliseconds()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds> (sinceEpoch).count();
}

// Reserving only avoids early reallocations; the history still grows past 1000 transactions.
KVXUndoManager::KVXUndoManager (Clock c) : clock (std::move (c)) { transactions.reserve (1000); }

KVXUndoManager::~KVXUndoManager()
{
    transactions.clear();
    position = 0;
    newTransaction = true;
    announce (false, false);
}

bool KVXUndoManager::perform (std::unique_ptr<KVXUndoableAction> action, bool performNow)
{
    std::shared_ptr<KVXUndoableAction> shared (std::move (action));

    if (performNow)
        shared->perform();

    // Truncating to position discards every undone transaction, so they can no longer be redone
    // once a new action is recorded.
    transactions.resize (position);

    if (transactions.empty() || newTransaction)
        transactions.push_back (std::make_shared<KVXActionSet> (clock()));

    newTransaction = false;
    transactions.back()->actions.push_back (std::move (shared));
    position = static_cast<uint32_t> (transactions.size());
    announce (canUndo(), canRedo());
    return true;
}

bool KVXUndoManager::undo()
{
    if (!canUndo())
        return false;

    const auto transaction = transactions[position - 1];
    bool complete = true;

    for (auto it = transaction->actions.rbegin(); it != transaction->actions.rend(); ++it)
    {
        if (!(*it)->undo())
        {
            complete = false;
            break;
        }
    }

    // When an action failed, position stays, so the same transaction is the next one undone;
    // actions already undone stay undone, and the call still returns true.
    if (complete)
        --position;

    newTransaction = true;
    announce (canUndo(), canRedo());
    return true;
}

bool KVXUndoManager::redo()
{
    if (!canRedo())
        return false;

    const auto transaction = transactions[position];
    bool complete = true;

    for (auto& action : transaction->actions)
    {
        if (!action->perform())
        {
            complete = false;
            break;
        }
    }

    if (complete)
        ++position;

    newTransaction = true;
    announce (canUndo(), canRedo());
    return true;
}

bool KVXUndoManager::canUndo() const noexcept { return !transactions.empty() && position > 0; }

// No emptiness check is needed here, since an empty list has size 0 and position cannot be below
// 0.
bool KVXUndoManager::canRedo() const noexcept { return position < transactions.size(); }

int64_t KVXUndoManager::getLastDoneCreationTime() const noexcept
{
    return position > 0 ? transactions[position - 1]->creationTime : 0;
}

void KVXUndoManager::announce (bool undoable, bool redoable) { availabilityChanged.emit (undoable, redoable); }
} // namespace juce
