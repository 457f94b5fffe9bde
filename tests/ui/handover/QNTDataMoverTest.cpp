/*
 * Tests a handover of one record from a writer to a reader: the writer fills writerData and calls
 * publish, and read returns the newest published record, or null before the first publish. Reads
 * without an intervening publish return the same pointer, and publishes leave the record last read
 * untouched. A ScopedCall wrapping publish publishes even when the setter throws. A QNTSharedSlot
 * hands out shared_ptrs, so a loaded object outlives a later store for as long as the reader holds
 * it.
 */
#include "framework/ui/handover/QNTDataMover.h"
#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/handover/ScopedCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Two fields, so a test can see that a record arrives whole.
struct Record
{
    int value = 0;
    std::string label;
};

/** Replays writer and reader steps on one mover: 'w' sets the next value and publishes, 'r' reads. */
std::vector<int> replay (QNTDataMover<Record>& mover, const std::string& steps)
{
    // -1 stands for a null read.
    std::vector<int> seen;
    int next = 0;

    for (const auto step : steps)
    {
        if (step == 'w')
        {
            // Values count writes 1, 2, 3 in order, so a read tells how many writes it reflects;
            // in "wwwrwwr" the reads see 3 and then 5.
            mover.writerData.value = ++next;
            mover.publish();
        }
        else
        {
            const auto* record = mover.read();
            seen.push_back (record != nullptr ? record->value : -1);
        }
    }

    return seen;
}
} // namespace

TEST (QNTDataMoverTest, ReaderSeesTheNewestPublishedRecord)
{
    const struct Case
    {
        const char* steps;
        std::vector<int> expected; // values read, -1 for null
    } cases[] = {
        {"r", {-1}},      {"wr", {1}},         {"wwr", {2}},          {"wrr", {1, 1}},
        {"wrwr", {1, 2}}, {"wwwrwwr", {3, 5}}, {"wrwwwwwwr", {1, 7}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.steps);
        QNTDataMover<Record> mover;
        EXPECT_EQ (replay (mover, c.steps), c.expected);
    }
}

TEST (QNTDataMoverTest, ReadWithoutPublishReturnsTheSameUnchangedRecord)
{
    QNTDataMover<Record> mover;
    mover.writerData = {4, "four"};
    mover.publish();

    const auto* first = mover.read();
    const auto* second = mover.read();
    EXPECT_EQ (first, second);
    EXPECT_EQ (second->value, 4);
    EXPECT_EQ (second->label, "four");
}

// The pointer from read must stay valid and unchanged across any number of publishes until the
// next read.
TEST (QNTDataMoverTest, PublishingNeverTouchesTheRecordBeingRead)
{
    QNTDataMover<Record> mover;
    mover.writerData = {1, "one"};
    mover.publish();
    const auto* drawing = mover.read();

    // Any number of publishes cycle through the other two buffers only.
    for (int i = 2; i < 10; ++i)
    {
        mover.writerData = {i, std::to_string (i)};
        mover.publish();
        EXPECT_EQ (drawing->value, 1);
        EXPECT_EQ (drawing->label, "one");
    }

    // The next read jumps to the last published value, 9, skipping 2 to 8.
    EXPECT_EQ (mover.read()->value, 9);
}

TEST (QNTDataMoverTest, ScopedCallPublishesHoweverTheSetterIsLeft)
{
    QNTDataMover<Record> mover;

    const auto setter = [&mover] (int value, bool fail)
    {
        // The ScopedCall runs the lambda when the setter's scope ends, whether by return or by the
        // throw, so value 2 is published below.
        const juce::ScopedCall publish ([&mover] { mover.publish(); });
        mover.writerData.value = value;

        if (fail)
            throw std::runtime_error ("setter failed");
    };

    setter (1, false);
    EXPECT_EQ (mover.read()->value, 1);

    EXPECT_THROW (setter (2, true), std::runtime_error);
    EXPECT_EQ (mover.read()->value, 2);
}

// load is null before any store; a held shared_ptr keeps the old object alive after store replaces
// it, and the weak_ptr expires only when that last holder resets.
TEST (QNTSharedSlotTest, ReaderKeepsItsObjectUntilItDropsIt)
{
    QNTSharedSlot<Record> slot;
    EXPECT_EQ (slot.load(), nullptr);

    slot.store (std::make_shared<Record> (Record{1, "old"}));
    auto held = slot.load();
    const std::weak_ptr<Record> watch = held;

    slot.store (std::make_shared<Record> (Record{2, "new"}));
    EXPECT_EQ (held->label, "old");
    EXPECT_EQ (slot.load()->label, "new");
    EXPECT_FALSE (watch.expired());

    held.reset();
    EXPECT_TRUE (watch.expired());
}
