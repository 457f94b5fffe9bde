// Hand-over primitives under ThreadSanitizer: one writer thread and one or more readers hammer each
// primitive; the sanitizer reports any unsynchronised access, the checks any torn or stale record.

#include "framework/ui/colour/KVXColorPalette.h"
#include "framework/ui/handover/QNTAtomicRecord16.h"
#include "framework/ui/handover/QNTDataMover.h"
#include "framework/ui/handover/QNTSharedSlot.h"
#include "framework/ui/skia/KVXAnimation.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// All counters up to this value are exact in a float (below 2^24), so the float record test can
// compare them exactly.
constexpr int publishes = 100000;

/** A record that shows tearing: every field carries the same counter. */
struct Record
{
    std::array<int, 16> copies{};

    void set (int counter) { copies.fill (counter); }
    int counter() const { return copies[0]; }

    // A write that a reader sees half done leaves mixed counters, and this returns false.
    bool whole() const
    {
        for (const auto c : copies)
            if (c != copies[0])
                return false;

        return true;
    }
};
} // namespace

TEST (HandOverThreadsTest, DataMoverReadsNeverGoBackAndAreWhole)
{
    QNTDataMover<Record> mover;
    std::atomic<bool> writerDone{false};

    std::thread writer (
        [&]
        {
            for (int i = 1; i <= publishes; ++i)
            {
                mover.writerData.set (i);
                mover.publish();
            }

            writerDone = true;
        });

    int last = 0, torn = 0, backwards = 0;

    // The loop runs once more after done is seen, so its last read comes after every publish.
    for (;;)
    {
        // Read the flag before reading the mover: once the writer is done, this read sees the last
        // record, so the loop always ends on it.
        const auto done = writerDone.load();

        // read may return null, and the loop then just goes round again.
        if (const auto* record = mover.read())
        {
            torn += record->whole() ? 0 : 1;
            // Counters only rise on the writer side, so any drop means a reader was handed an
            // older record.
            backwards += record->counter() < last ? 1 : 0;
            last = record->counter();
        }

        if (done)
            break;
    }

    writer.join();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0);
    EXPECT_EQ (last, publishes);
}

TEST (HandOverThreadsTest, SharedSlotSwapsUnderLoad)
{
    // It is static so that the local struct Counted can reach it; a local class cannot use
    // captured or automatic variables.
    static std::atomic<int> alive{0};

    struct Counted : Record
    {
        explicit Counted (int counter)
        {
            set (counter);
            ++alive;
        }
        ~Counted() { --alive; }
    };

    {
        QNTSharedSlot<Counted> slot (std::make_shared<Counted> (0));
        std::atomic<bool> writerDone{false};

        std::thread writer (
            [&]
            {
                for (int i = 1; i <= publishes / 4; ++i)
                    slot.store (std::make_shared<Counted> (i));

                writerDone = true;
            });

        const auto reader = [&] (int& torn, int& backwards)
        {
            int last = 0;

            while (!writerDone.load())
            {
                // The held pointer keeps its record alive while the writer stores newer ones over
                // it.
                const auto held = slot.load();
                torn += held->whole() ? 0 : 1;
                backwards += held->counter() < last ? 1 : 0;
                last = held->counter();
            }
        };

        int torn[2] = {}, backwards[2] = {};
        std::thread second ([&] { reader (torn[1], backwards[1]); });
        reader (torn[0], backwards[0]);
        second.join();
        writer.join();

        for (int r = 0; r < 2; ++r)
        {
            EXPECT_EQ (torn[r], 0);
            EXPECT_EQ (backwards[r], 0);
        }

        EXPECT_EQ (slot.load()->counter(), publishes / 4);
        // After the writers stop, only the record the slot holds is alive, so every replaced
        // record was freed.
        EXPECT_EQ (alive.load(), 1);
    }

    // Leaving the scope destroys the slot and its last record.
    EXPECT_EQ (alive.load(), 0);
}

TEST (HandOverThreadsTest, AnimationSlotStartedWhileAdvanced)
{
    juce::KVXAnimation slot;
    slot.setDuration (50.0f); // durations are set before the frames start
    slot.settledStart = false;
    std::atomic<bool> writerDone{false};

    std::thread drawing (
        [&]
        {
            int outOfRange = 0;

            while (!writerDone.load())
            {
                // Whatever start or stop the writer thread is doing, the eased value must stay
                // inside [0, 1].
                const auto eased = slot.ease (0.0f, 1.0f);
                outOfRange += eased < 0.0f || eased > 1.0f ? 1 : 0;
                slot.advance();
                slot.takeFinished();
            }

            EXPECT_EQ (outOfRange, 0);
        });

    for (int i = 0; i < publishes / 10; ++i)
    {
        slot.start();
        const auto value = slot.getValue();
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f);
        slot.ease (0.5f, 1.0f);

        // Every seventh start is followed by a stop request, so both calls race with advance and
        // takeFinished.
        if (i % 7 == 0)
            slot.requestStop();
    }

    writerDone = true;
    drawing.join();
}

TEST (HandOverThreadsTest, PaletteColoursChangeWhileRead)
{
    constexpr uint32_t first = 0xFF112233u, second = 0x80445566u;
    const juce::KVXColorPalette palette ({{1, first}, {2, first}, {3, first}});
    std::atomic<bool> writerDone{false};

    std::thread writer (
        [&]
        {
            for (int i = 0; i < publishes; ++i)
                palette.find (1 + i % 3)->exchange (i % 2 == 0 ? second : first);

            writerDone = true;
        });

    int foreign = 0;

    while (!writerDone.load())
        for (const auto& [id, colour] : palette.entries())
            foreign += colour == first || colour == second ? 0 : 1;

    writer.join();
    EXPECT_EQ (foreign, 0);
}

TEST (HandOverThreadsTest, SixteenByteRecordsAreNeverTorn)
{
    struct Rectangle
    {
        float x, y, w, h;
    };

    QNTAtomicRecord16<Rectangle> handle;
    std::atomic<bool> writerDone{false};

    std::thread writer (
        [&]
        {
            for (int i = 1; i <= publishes; ++i)
            {
                const auto f = static_cast<float> (i);
                handle.store ({f, f, f, f});
            }

            writerDone = true;
        });

    int torn = 0, backwards = 0;
    float last = 0.0f;

    while (!writerDone.load())
    {
        const auto r = handle.load();
        // All four fields are set from one counter, so unequal fields show a torn 16-byte load.
        torn += r.x == r.y && r.y == r.w && r.w == r.h ? 0 : 1;
        backwards += r.x < last ? 1 : 0;
        last = r.x;
    }

    writer.join();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0);
    // The final load after join must see the last store.
    EXPECT_EQ (handle.load().h, static_cast<float> (publishes));
}
