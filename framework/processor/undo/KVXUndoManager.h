#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/processor/undo/KVXActionSet.h"
#include "framework/processor/undo/KVXUndoableAction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace juce
{
/** The undo history of one plug-in instance: a list of transactions and the position that
    separates the done ones from the undone ones.

    The history has no size limit and is not saved with the plug-in state. Everything runs on the
    message thread; no lock is taken.
*/
class KVXUndoManager
{
public:
    /** Source of the current time in milliseconds since 1970; replaceable so tests need not sleep. */
    using Clock = std::function<int64_t()>;

    /** The system clock in milliseconds since 1970. */
    static int64_t systemTimeMilliseconds();

    /** An empty history whose transactions take their creation time from the clock. */
    explicit KVXUndoManager (Clock clock = systemTimeMilliseconds);

    /** Drops the history and announces that nothing can be undone or redone. */
    virtual ~KVXUndoManager();

    KVXUndoManager (const KVXUndoManager&) = delete;
    KVXUndoManager& operator= (const KVXUndoManager&) = delete;

    /** Emitted with (can undo, can redo) by perform, undo, redo and the destructor. */
    KVXSignals::Signal<void (bool, bool)> availabilityChanged;

    /** Records an action, performing it first when performNow is set. Undone transactions are
        dropped; the action joins the last transaction unless a new one was asked for. Always
        returns true. */
    bool perform (std::unique_ptr<KVXUndoableAction> action, bool performNow);

    /** Undoes the last done transaction, its actions last first; false when there is none. */
    bool undo();

    /** Redoes the first undone transaction, its actions first first; false when there is none. */
    bool redo();

    /** True when a done transaction exists. */
    bool canUndo() const noexcept;

    /** True when an undone transaction exists. */
    bool canRedo() const noexcept;

    /** Every transaction, done ones first. */
    const std::vector<std::shared_ptr<KVXActionSet>>& getTransactions() const noexcept { return transactions; }

    /** Number of done transactions. */
    uint32_t getPosition() const noexcept { return position; }

    /** Creation time of the last done transaction, or 0 when there is none (milliseconds). */
    int64_t getLastDoneCreationTime() const noexcept;

    /** The current time of this manager's clock, in milliseconds since 1970. */
    int64_t now() const { return clock(); }

    /** When set, the next recorded action opens a new transaction; cleared by perform, set by
        undo and redo and by the parameter manager. */
    bool newTransaction = true;

private:
    void announce (bool undoable, bool redoable);

    std::vector<std::shared_ptr<KVXActionSet>> transactions;
    uint32_t position = 0;
    Clock clock;
};
} // namespace juce
