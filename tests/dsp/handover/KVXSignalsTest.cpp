/*
 * Checks the KVXSignals library, in which a Signal holds connections to member functions, binds or
 * lambdas, each tied to a Trackable receiver. emit calls them in connection order. The tests cover
 * argument forwarding and placeholder reordering, lifetime in both directions, idempotent
 * disconnect, connects and disconnects made inside an emission, reclaiming ended connection
 * records, exceptions thrown by a callback, and copying a receiver. Receiver appends name:value
 * strings to a shared log, so each test compares the exact call sequence.
 */
#include "dsp/handover/KVXSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// Derives from Trackable so that signals follow its lifetime. The log is held by reference and
// must outlive the receiver.
struct Receiver : KVXSignals::Trackable
{
    Receiver (Log& l, std::string n) : log (l), name (std::move (n)) {}

    void onInt (int value) { log.push_back (name + ":" + std::to_string (value)); }
    void onPair (int a, float b) { log.push_back (name + ":" + std::to_string (a) + "," + std::to_string (int (b))); }
    void onFlag (bool flag) { log.push_back (name + (flag ? ":on" : ":off")); }
    void onText (const std::string& text) { log.push_back (name + ":" + text); }

    Log& log;
    std::string name;
};

// Lets a derived receiver connect both an inherited method and a const method of its own.
struct DerivedReceiver : Receiver
{
    using Receiver::Receiver;
    void onIntConst (int value) const { log.push_back (name + " const:" + std::to_string (value)); }
};
} // namespace

TEST (KVXSignalsTest, EmissionWithoutConnectionsDoesNothing)
{
    KVXSignals::Signal<void (int)> signal;
    signal.emit (3);
    // Emitting alone creates no connection records.
    EXPECT_EQ (signal.getNumConnectionRecords(), 0u);
}

TEST (KVXSignalsTest, CallbacksRunInConnectionOrderAndDuplicatesRunTwice)
{
    Log log;
    Receiver a (log, "a"), b (log, "b");
    KVXSignals::Signal<void (int)> signal;
    signal.connect (&Receiver::onInt, &a);
    signal.connect (&Receiver::onInt, &b);
    // Connecting the same receiver and method again adds a second connection rather than merging
    // with the first.
    signal.connect (&Receiver::onInt, &a);

    signal.emit (7);
    EXPECT_EQ (log, (Log{"a:7", "b:7", "a:7"}));
}

TEST (KVXSignalsTest, ArgumentsAreForwardedInOrderAndBoundArgumentsAreKept)
{
    Log log;
    Receiver r (log, "r");

    KVXSignals::Signal<void (int, float)> pair;
    pair.connect (&Receiver::onPair, &r);
    // ArgPlaceholder<2> then <1> swaps the emitted arguments, so (4, 9) arrives as (9, 4). The
    // receiver is passed separately so the bound call is still tracked by r.
    pair.connect (std::bind (&Receiver::onPair, &r, KVXSignals::ArgPlaceholder<2>{}, KVXSignals::ArgPlaceholder<1>{}),
                  &r);

    KVXSignals::Signal<void()> plain;
    // A fully bound call can serve a signal that has no arguments.
    plain.connect (std::bind (&Receiver::onFlag, &r, true), &r);

    KVXSignals::Signal<void (std::string)> byValue;
    // The signal passes std::string by value while the slot takes a const reference.
    byValue.connect (&Receiver::onText, &r);

    DerivedReceiver d (log, "d");
    KVXSignals::Signal<void (int)> inherited;
    inherited.connect (&Receiver::onInt, &d);
    inherited.connect (&DerivedReceiver::onIntConst, &d);

    pair.emit (4, 9.0f);
    plain.emit();
    byValue.emit ("x");
    inherited.emit (2);
    EXPECT_EQ (log, (Log{"r:4,9", "r:9,4", "r:on", "r:x", "d:2", "d const:2"}));
}

TEST (KVXSignalsTest, DestroyedReceiverIsNeverCalledAgain)
{
    Log log;
    Receiver kept (log, "kept");
    KVXSignals::Signal<void (int)> signal;
    {
        Receiver gone (log, "gone");
        signal.connect (&Receiver::onInt, &gone);
        signal.connect (&Receiver::onInt, &kept);
        signal.emit (1);
    }
    // gone was destroyed when its scope ended, so only kept runs on this emission.
    signal.emit (2);
    EXPECT_EQ (log, (Log{"gone:1", "kept:1", "kept:2"}));
}

TEST (KVXSignalsTest, SignalDestroyedBeforeReceiverLeavesExpiredHandles)
{
    Log log;
    Receiver r (log, "r");
    std::weak_ptr<KVXSignals::Lib::ConnectionBase> handle;
    {
        KVXSignals::Signal<void (int)> signal;
        // connect returns a weak handle to the connection record.
        handle = signal.connect (&Receiver::onInt, &r);
        EXPECT_FALSE (handle.expired());
    }
    // The handle expires with the signal, yet the receiver still counts the ended connection.
    EXPECT_TRUE (handle.expired());
    EXPECT_EQ (r.getNumTrackedConnections(), 1u);
}

TEST (KVXSignalsTest, DisconnectIsIdempotent)
{
    Log log;
    Receiver r (log, "r");
    KVXSignals::Signal<void (int)> signal;
    // lock turns the weak handle into shared ownership, so disconnect can still be called after
    // connect has returned.
    auto first = signal.connect (&Receiver::onInt, &r).lock();
    signal.connect (&Receiver::onFlag, &r);

    first->disconnect();
    // A second disconnect has no further effect.
    first->disconnect();
    EXPECT_FALSE (first->isConnected());

    signal.emit (5);
    EXPECT_EQ (log, (Log{"r:on"}));
}

TEST (KVXSignalsTest, ChangesDuringEmission)
{
    struct Case
    {
        const char* name;
        bool connectNewDuringFirst;
        bool disconnectSecondDuringFirst;
        Log expectedFirstEmission;
        Log expectedSecondEmission;
    };

    const Case cases[] = {
        {"connect during emission appends and runs in the same emission",
         true,
         false,
         {"first", "second", "third", "late"},
         {"first", "second", "third", "late", "late"}},
        {"disconnect of a later callback skips it in the same emission",
         false,
         true,
         {"first", "third"},
         {"first", "third"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Log log;
        // Every lambda is tied to r so its connection follows r's lifetime. The empty name is
        // never logged.
        Receiver r (log, "");
        KVXSignals::Signal<void()> signal;
        std::shared_ptr<KVXSignals::Lib::ConnectionBase> second;
        bool firstRun = true;

        signal.connect (
            [&]
            {
                log.push_back ("first");
                if (c.connectNewDuringFirst)
                    signal.connect ([&] { log.push_back ("late"); }, &r);
                // firstRun limits the disconnect to the first emission, while second is still
                // connected.
                if (c.disconnectSecondDuringFirst && firstRun)
                    second->disconnect();
                firstRun = false;
            },
            &r);
        second = signal.connect ([&] { log.push_back ("second"); }, &r).lock();
        signal.connect ([&] { log.push_back ("third"); }, &r);

        signal.emit();
        EXPECT_EQ (log, c.expectedFirstEmission);
        log.clear();
        signal.emit();
        EXPECT_EQ (log, c.expectedSecondEmission);
    }
}

// A long-lived signal (the preset controller's) outlives receivers that come and go with every
// window opening: the records of ended connections must not pile up on either side.
TEST (KVXSignalsTest, EndedConnectionsAreReclaimedAtTheNextConnect)
{
    enum class Ending
    {
        disconnectedByHand,
        receiverDestroyed,
        signalDestroyed
    };

    struct Case
    {
        const char* name;
        Ending ending;
    };

    const Case cases[] = {
        {"a connection disconnected by hand", Ending::disconnectedByHand},
        {"a short-lived receiver", Ending::receiverDestroyed},
        {"a short-lived signal", Ending::signalDestroyed},
    };

    // 500 rounds is enough for a leak of even one record per round to break the bounds below.
    constexpr int rounds = 500;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Log log;
        Receiver kept (log, "kept");
        KVXSignals::Signal<void (int)> signal;
        signal.connect (&Receiver::onInt, &kept);

        for (int i = 0; i < rounds; ++i)
        {
            switch (c.ending)
            {
                case Ending::disconnectedByHand:
                    // The connection ends at once, leaving one ended record on each side.
                    signal.connect (&Receiver::onInt, &kept).lock()->disconnect();
                    break;
                case Ending::receiverDestroyed:
                {
                    Receiver row (log, "row");
                    // row is destroyed at the end of this block, which ends its connection.
                    signal.connect (&Receiver::onInt, &row);
                    break;
                }
                case Ending::signalDestroyed:
                {
                    KVXSignals::Signal<void (int)> shortLived;
                    // shortLived is destroyed at the end of this block, leaving kept tracking a
                    // connection to a signal that no longer exists.
                    shortLived.connect (&Receiver::onInt, &kept);
                    break;
                }
            }

            // The one live connection, plus at most the one that ended since the last connect.
            ASSERT_LE (signal.getNumConnectionRecords(), 2u);
            ASSERT_LE (kept.getNumTrackedConnections(), 3u);
        }

        signal.emit (1);
        // After all rounds, only kept's original connection still runs.
        EXPECT_EQ (log, (Log{"kept:1"}));
    }
}

TEST (KVXSignalsTest, ThrowingCallbackEndsEmissionAndReachesEmitter)
{
    Log log;
    Receiver r (log, "r");
    KVXSignals::Signal<void (int)> signal;
    signal.connect ([] (int) { throw std::runtime_error ("boom"); }, &r);
    signal.connect (&Receiver::onInt, &r);

    // The exception from the first callback propagates out of emit, so the second callback never
    // runs.
    EXPECT_THROW (signal.emit (1), std::runtime_error);
    EXPECT_TRUE (log.empty());
}

TEST (KVXSignalsTest, CopiedReceiverStartsWithoutConnections)
{
    Log log;
    KVXSignals::Signal<void (int)> signal;
    auto original = std::make_unique<Receiver> (log, "o");
    signal.connect (&Receiver::onInt, original.get());
    // Copying a Trackable gives a receiver with no tracked connections, and the signal stays tied
    // to the original only.
    Receiver copy (*original);

    EXPECT_EQ (copy.getNumTrackedConnections(), 0u);
    original.reset();
    signal.emit (1);
    // Once the original is destroyed, emit calls nothing, which shows the connection did not move
    // to the copy.
    EXPECT_TRUE (log.empty());
}
