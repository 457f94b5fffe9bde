/*
 * Tests the undo manager through scripted actions that log each perform and undo. A short step
 * script drives it: start or join a transaction, undo, redo. Each case checks the results, the
 * log, the position and the transaction count. Other tests cover when a new transaction starts,
 * the availability signal and the clock time stored with each transaction.
 */
#include "framework/processor/undo/KVXUndoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// Action that logs each perform and undo into a shared log, so a case can check the exact order.
class ScriptedAction : public juce::KVXUndoableAction
{
public:
    ScriptedAction (Log& l, std::string n, bool undoWorks = true) : log (l), name (std::move (n)), canUndo (undoWorks)
    {
    }

    bool perform() override
    {
        log.push_back ("do " + name);
        return true;
    }

    bool undo() override
    {
        log.push_back ("undo " + name);
        // Logs the undo even when it then reports failure.
        return canUndo;
    }

private:
    Log& log;
    std::string name;
    bool canUndo;
};

struct AvailabilityRecorder : KVXSignals::Trackable
{
    // Stores each (undoable, redoable) pair in the order the manager signals it.
    void record (bool undoable, bool redoable) { seen.emplace_back (undoable, redoable); }
    std::vector<std::pair<bool, bool>> seen;
};

// Steps: "+X" records X in a new transaction, "&X" records X into the current one, "!X" records X
// into the current one with an undo that fails, "u" undoes, "r" redoes. Each step's result goes to the results text as
// 1 or 0.
std::string runScript (juce::KVXUndoManager& manager, Log& log, const std::vector<std::string>& steps)
{
    std::string results;
    for (const auto& step : steps)
    {
        if (step == "u")
            results += manager.undo() ? '1' : '0';
        else if (step == "r")
            results += manager.redo() ? '1' : '0';
        else
        {
            // Only '+' asks for a new transaction; '&' and '!' join whatever transaction is
            // current.
            if (step[0] == '+')
                manager.newTransaction = true;
            const bool undoWorks = step[0] != '!';
            // Passing false records the action without running it, so no "do" entry appears for a
            // record.
            results +=
                manager.perform (std::make_unique<ScriptedAction> (log, step.substr (1), undoWorks), false) ? '1' : '0';
        }
    }
    return results;
}
} // namespace

TEST (KVXUndoManagerTest, Sequences)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> steps;
        std::string expectedResults;
        Log expectedLog;
        uint32_t expectedPosition;
        size_t expectedTransactions;
    };

    const Case cases[] = {
        {"undo and redo on an empty history refuse", {"u", "r"}, "00", {}, 0, 0},
        {"redo with nothing undone refuses", {"+A", "r"}, "10", {}, 1, 1},
        {"new record after undo drops the undone transaction", {"+A", "+B", "u", "+C", "r"}, "11110", {"undo B"}, 2, 2},
        {"second undo past the start refuses", {"+A", "u", "u"}, "110", {"undo A"}, 0, 1},
        {"joined actions undo together, later first, and redo in order",
         {"+A", "&B", "u", "r"},
         "1111",
         {"undo B", "undo A", "do A", "do B"},
         1,
         1},
        {"failed undo stops the walk and keeps the transaction done",
         {"+A", "!F", "&B", "u"},
         "1111",
         {"undo B", "undo F"},
         1,
         1},
        {"undo and redo walk transactions one at a time",
         {"+A", "+B", "u", "u", "r", "r", "r"},
         "1111110",
         {"undo B", "undo A", "do A", "do B"},
         2,
         2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Log log;
        // Clock fixed at 0, since these cases do not look at times.
        juce::KVXUndoManager manager ([] { return int64_t (0); });

        EXPECT_EQ (runScript (manager, log, c.steps), c.expectedResults);
        EXPECT_EQ (log, c.expectedLog);
        // The position counts transactions that are done: it drops on undo and rises on redo.
        EXPECT_EQ (manager.getPosition(), c.expectedPosition);
        EXPECT_EQ (manager.getTransactions().size(), c.expectedTransactions);
    }
}

// The record after an undo or a redo must start its own transaction, even though newTransaction is
// not set.
TEST (KVXUndoManagerTest, AfterUndoOrRedoTheNextRecordStartsANewTransaction)
{
    for (const char* step : {"u", "r"})
    {
        SCOPED_TRACE (step);
        Log log;
        juce::KVXUndoManager manager ([] { return int64_t (0); });
        runScript (manager, log, {"+A", "+B", "u"});
        if (std::string (step) == "r")
            runScript (manager, log, {"r"});

        manager.perform (std::make_unique<ScriptedAction> (log, "C"), false);
        // One action in the last transaction means C did not join B.
        EXPECT_EQ (manager.getTransactions().back()->actions.size(), 1u);
    }
}

TEST (KVXUndoManagerTest, AvailabilitySignal)
{
    AvailabilityRecorder recorder;
    Log log;
    {
        juce::KVXUndoManager manager ([] { return int64_t (0); });
        manager.availabilityChanged.connect (&AvailabilityRecorder::record, &recorder);
        // Undo and redo on an empty history send no signal. The expected list starts with the
        // record of A, then undo, then redo, and ends with a fourth pair of (false, false).
        runScript (manager, log, {"u", "r", "+A", "u", "r"});
    }

    using P = std::pair<bool, bool>;
    EXPECT_EQ (recorder.seen, (std::vector<P>{P (true, false), P (false, true), P (true, false), P (false, false)}));
}

TEST (KVXUndoManagerTest, PerformNowRunsTheActionAndTransactionsTakeTheClockTime)
{
    Log log;
    int64_t time = 1234;
    // The clock is read through the reference, so changing time changes what later transactions
    // get.
    juce::KVXUndoManager manager ([&time] { return time; });

    // Passing true runs the action as it is recorded, which the "do A" entry in the log shows.
    manager.perform (std::make_unique<ScriptedAction> (log, "A"), true);
    time = 5678;
    manager.newTransaction = true;
    manager.perform (std::make_unique<ScriptedAction> (log, "B"), false);

    EXPECT_EQ (log, (Log{"do A"}));
    ASSERT_EQ (manager.getTransactions().size(), 2u);
    EXPECT_EQ (manager.getTransactions()[0]->creationTime, 1234);
    EXPECT_EQ (manager.getLastDoneCreationTime(), 5678);
    // After undoing both transactions none is done, and the last done creation time is 0.
    manager.undo();
    manager.undo();
    EXPECT_EQ (manager.getLastDoneCreationTime(), 0);
}
