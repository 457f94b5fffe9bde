// Which message of a block MIDI learn binds, and how learnt tables reach the message thread.

#include "framework/processor/midi/KVXMidiLearn.h"

#include "product/parameters/QNT0007Parameters.h"

#include <gtest/gtest.h>

#include <vector>

using juce::KVXMidiLearn;
using juce::KVXMidiMap;

namespace
{
// Sets only type, number and position; the other fields keep their defaults, which learning does
// not read.
KVXMidiMap::Event message (KVXMidiMap::MessageType type, int number, int position = 0)
{
    KVXMidiMap::Event e;
    e.type = type;
    e.number = number;
    e.position = position;
    return e;
}

KVXMidiMap::Key key (KVXMidiMap::MessageType type, int number) { return {type, number}; }
} // namespace

TEST (KVXMidiLearnTest, BindsTheBlocksLastOfferedMessageToTheTarget)
{
    // Index of the HQ parameter, which learning must never bind.
    constexpr int hq = static_cast<int> (QNT0007Parameters::hqMode);
    constexpr int count = static_cast<int> (QNT0007Parameters::count);
    const auto cc7 = message (KVXMidiMap::controller, 7, 3);

    const struct Case
    {
        const char* name;
        bool learning;
        int target;
        std::vector<KVXMidiMap::Event> offered;
        KVXMidiMap::Map before;
        KVXMidiMap::Map after;
    } cases[] = {
        {"controller to the focused parameter", true, 5, {cc7}, {}, {{key (KVXMidiMap::controller, 7), 5u}}},
        {"first parameter", true, 0, {cc7}, {}, {{key (KVXMidiMap::controller, 7), 0u}}},
        {"last parameter", true, count - 1, {cc7}, {}, {{key (KVXMidiMap::controller, 7), unsigned (count - 1)}}},
        {"learning off", false, 5, {cc7}, {}, {}},
        {"nothing focused", true, -1, {cc7}, {}, {}},
        {"hq is never learnt", true, hq, {cc7}, {}, {}},
        {"target beyond the parameters", true, count, {cc7}, {}, {}},
        {"negative target", true, -2, {cc7}, {}, {}},
        {"no message offered", true, 5, {}, {}, {}},
        {"the last message wins",
         true,
         3,
         {cc7, message (KVXMidiMap::note, 60, 9), message (KVXMidiMap::pitchBend, -1, 12)},
         {},
         {{key (KVXMidiMap::pitchBend, -1), 3u}}},
        {"a last message of the other kind binds nothing", true, 3, {cc7, message (KVXMidiMap::other, 0, 20)}, {}, {}},
        {"a bound key moves to the target",
         true,
         4,
         {cc7},
         {{key (KVXMidiMap::controller, 7), 1u}, {key (KVXMidiMap::note, 60), 2u}},
         {{key (KVXMidiMap::controller, 7), 4u}, {key (KVXMidiMap::note, 60), 2u}}},
        {"a key without a slot", true, 4, {message (KVXMidiMap::controller, 300)}, {}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXMidiLearn learn;
        auto table = KVXMidiMap::Table::fromMap (c.before);

        // Each case starts a block with the learning flag and target, offers its events, then asks
        // for a binding.
        learn.beginBlock (c.learning, c.target);

        for (const auto& e : c.offered)
            learn.offer (e);

        const auto* bound = learn.bindCandidate (table);
        EXPECT_EQ (table.toMap(), c.after);
        // A binding is reported exactly when the map changed. Targets outside 0 to count - 1, the
        // HQ parameter, learning off, and a last message of the other kind or one without a slot
        // all leave the map alone.
        ASSERT_EQ (bound != nullptr, c.after != c.before);

        // The caller applies the bound message through the table: it must be the last one offered.
        if (bound != nullptr)
        {
            EXPECT_EQ (bound->type, c.offered.back().type);
            EXPECT_EQ (bound->number, c.offered.back().number);
            EXPECT_EQ (bound->position, c.offered.back().position);
        }
    }
}

TEST (KVXMidiLearnTest, ABlockForgetsTheCandidateOfTheBlockBefore)
{
    KVXMidiLearn learn;
    KVXMidiMap::Table table;

    learn.beginBlock (true, 5);
    learn.offer (message (KVXMidiMap::controller, 7));
    // Starting a new block drops the candidate offered in the block before.
    learn.beginBlock (true, 5);

    EXPECT_EQ (learn.bindCandidate (table), nullptr);
    EXPECT_TRUE (table.empty());
}

TEST (KVXMidiLearnTest, OneTakerWaitsAtATimeAndTakesTheNewestTable)
{
    KVXMidiLearn learn;
    EXPECT_EQ (learn.take(), nullptr);

    const auto tableOf = [] (int controller, unsigned parameter) {
        return KVXMidiMap::Table::fromMap ({{key (KVXMidiMap::controller, controller), parameter}});
    };

    // publish returns true only when no taker is already waiting, so a second table before take
    // asks for nobody.
    EXPECT_TRUE (learn.publish (tableOf (7, 1))) << "the first table asks for a taker";
    EXPECT_FALSE (learn.publish (tableOf (8, 2))) << "one taker waits already";

    const auto* taken = learn.take();
    ASSERT_NE (taken, nullptr);
    // The waiting taker gets the newest table: the second replaces the first.
    EXPECT_EQ (*taken, tableOf (8, 2));

    EXPECT_TRUE (learn.publish (tableOf (9, 3))) << "once taken, the next table asks again";
    // A refused taker counts as not waiting, so the next publish asks again.
    learn.takerRefused();
    EXPECT_TRUE (learn.publish (tableOf (10, 4))) << "a refused taker is asked for again";

    taken = learn.take();
    ASSERT_NE (taken, nullptr);
    EXPECT_EQ (*taken, tableOf (10, 4));
}

TEST (KVXMidiLearnTest, StoredEntriesWithoutASlotSurviveALearntTable)
{
    const KVXMidiMap::Map stored{{key (KVXMidiMap::controller, 300), 5u},
                                 {key (KVXMidiMap::other, 4), 6u},
                                 {key (KVXMidiMap::controller, 7), 1u},
                                 {key (KVXMidiMap::controller, 8), 3u}};

    // The table is the whole working map: a key it no longer binds (cleared meanwhile) stays
    // cleared, a key it binds takes the table's parameter.
    const auto learnt =
        KVXMidiMap::Table::fromMap ({{key (KVXMidiMap::controller, 7), 2u}, {key (KVXMidiMap::controller, 9), 2u}});

    // merged keeps stored entries that have no slot. Every entry that has a slot comes from the
    // table alone, so controller 8, no longer in the table, is dropped, and controller 7 takes the
    // table's parameter 2.
    EXPECT_EQ (KVXMidiLearn::merged (learnt, stored), (KVXMidiMap::Map{{key (KVXMidiMap::controller, 300), 5u},
                                                                       {key (KVXMidiMap::other, 4), 6u},
                                                                       {key (KVXMidiMap::controller, 7), 2u},
                                                                       {key (KVXMidiMap::controller, 9), 2u}}));
    // An empty table leaves only the slotless entries.
    EXPECT_EQ (KVXMidiLearn::merged ({}, stored),
               (KVXMidiMap::Map{{key (KVXMidiMap::controller, 300), 5u}, {key (KVXMidiMap::other, 4), 6u}}));
}
