/*
 * Exercises MeterMessaging, a hub that takes meter items keyed by a meter index and a sub index,
 * holds them in a ring for each key, and hands them to the registered callbacks when
 * dispatchToCallbacks runs. Each test registers callbacks, calls completeAttach, pushes items,
 * then dispatches and reads what the callbacks collected, so register, attach, push and dispatch
 * is the order the hub is used in. The cases cover ring capacity and overflow, when pushes are
 * dropped, a second registration on a key, items pushed from inside a callback, item shapes and
 * sizes, detaching, key range checks, and re-registration racing a pushing thread.
 */
#include "dsp/metering/MeterMessaging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
using Point = SharedMeterTypes::DataPoint<float>;

/** A hub of 4 meters with one attached DataPoint key (2, 0) whose values land in received. */
struct PointHub
{
    PointHub()
    {
        // The callback casts each item to the DataPoint type it was registered for. A dynamic_cast
        // to a reference throws std::bad_cast on a wrong type, so a mismatched item would surface
        // inside dispatch.
        hub.registerMeterCallback<Point> (
            2, 0, [this] (const MeterData& item) { received.push_back (dynamic_cast<const Point&> (item).value); });
        // Without this call every push is dropped, as the still-detached case in the push test
        // shows.
        hub.completeAttach();
    }

    // The hub covers meters 0 to 3; the range test shows that registering meter 4 is refused.
    MeterMessaging hub{4};
    std::vector<float> received;
};
} // namespace

TEST (MeterMessaging, RingHoldsCapacityMinusOneAndOverflowKeepsOnlyTheNewest)
{
    struct Case
    {
        unsigned pushes;
        unsigned pending;
        bool overflow;
        std::vector<float> delivered; // pushed values are 0, 1, 2, ...
    };

    std::vector<float> all45;

    for (int i = 0; i < 45; ++i)
        all45.push_back (static_cast<float> (i));

    // With values 0, 1, 2, ... pushed, the 46th push (value 45) finds the ring full. The 45 items
    // 0 to 44 stay pending and the overflow flag is set. Dispatch then delivers only 44, the
    // newest item held, clears the flag and empties the ring. 100 pushes end the same way.
    const Case cases[] = {
        {0, 0, false, {}},      {10, 10, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {45, 45, false, all45}, {46, 45, true, {44}},
        {100, 45, true, {44}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pushes);
        PointHub fixture;

        for (unsigned i = 0; i < c.pushes; ++i)
            fixture.hub.pushMeterItem (2, 0, static_cast<float> (i));

        EXPECT_EQ (fixture.hub.getStore (2, 0)->available(), c.pending);
        EXPECT_EQ (fixture.hub.hasOverflowed(), c.overflow);

        fixture.hub.dispatchToCallbacks();
        EXPECT_EQ (fixture.received, c.delivered);
        EXPECT_FALSE (fixture.hub.hasOverflowed());
        EXPECT_TRUE (fixture.hub.getStore (2, 0)->isEmpty());

        // After the overflow the ring delivers in full again.
        fixture.received.clear();
        // Two fresh pushes after the drain must both arrive, which shows that an overflow leaves
        // no lasting state behind.
        fixture.hub.pushMeterItem (2, 0, 7.0f);
        fixture.hub.pushMeterItem (2, 0, 8.0f);
        fixture.hub.dispatchToCallbacks();
        EXPECT_EQ (fixture.received, (std::vector<float>{7.0f, 8.0f}));
    }
}

TEST (MeterMessaging, PushesAreIgnoredUnlessAViewIsAttachedAndTheKeyEnabled)
{
    struct Case
    {
        const char* name;
        bool registerKey;
        bool attach;
        int pushedSubIndex;
        bool delivered;
        bool active;
    };

    // Registration alone makes the hub active, but delivery waits for completeAttach. Once
    // attached, only the registered key (2, 0) delivers; sub index 1 has no callback and gets
    // nothing.
    const Case cases[] = {
        {"no view", false, false, 0, false, false},
        {"registered but still detached", true, false, 0, false, true},
        {"attached, other key", true, true, 1, false, true},
        {"attached, registered key", true, true, 0, true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterMessaging hub (4);
        std::vector<float> received;

        if (c.registerKey)
            hub.registerMeterCallback<Point> (2, 0,
                                              [&received] (const MeterData& item)
                                              { received.push_back (dynamic_cast<const Point&> (item).value); });

        if (c.attach)
            hub.completeAttach();

        hub.pushMeterItem (2, c.pushedSubIndex, 3.0f);
        // Pushes to keys outside the hub are dropped without throwing, unlike registration, which
        // throws std::out_of_range for such keys.
        hub.pushMeterItem (9, 0, 3.0f);  // beyond the hub's meters
        hub.pushMeterItem (2, 25, 3.0f); // beyond its sub indices
        hub.dispatchToCallbacks();

        EXPECT_EQ (hub.isActive(), c.active);
        EXPECT_EQ (received.size(), c.delivered ? 1u : 0u);
    }
}

TEST (MeterMessaging, SecondCallbackSharesItemsAndReplacesTheRing)
{
    PointHub fixture;
    std::vector<float> second;

    // A second callback on a key that already has one gets a new, empty ring, so this pending 1.0
    // reaches neither callback.
    fixture.hub.pushMeterItem (2, 0, 1.0f); // pending in the first ring: lost by the new registration
    fixture.hub.registerMeterCallback<Point> (
        2, 0, [&second] (const MeterData& item) { second.push_back (dynamic_cast<const Point&> (item).value); });
    EXPECT_TRUE (fixture.hub.getStore (2, 0)->isEmpty());

    fixture.hub.pushMeterItem (2, 0, 2.0f);
    fixture.hub.pushMeterItem (2, 0, 3.0f);
    // Both callbacks then receive every item of the one shared ring, in push order.
    fixture.hub.dispatchToCallbacks();

    EXPECT_EQ (fixture.received, (std::vector<float>{2.0f, 3.0f}));
    EXPECT_EQ (second, (std::vector<float>{2.0f, 3.0f}));
}

TEST (MeterMessaging, DispatchDeliversOnlyWhatWasThereWhenTheKeyCameUp)
{
    MeterMessaging hub (4);
    std::vector<float> received;

    // The callback pushes (as the audio thread could meanwhile); those items wait for the next dispatch.
    hub.registerMeterCallback<Point> (1, 3,
                                      [&] (const MeterData& item)
                                      {
                                          const auto value = dynamic_cast<const Point&> (item).value;
                                          received.push_back (value);
                                          // This push lands in the ring while dispatch is still
                                          // draining it.
                                          hub.pushMeterItem (1, 3, value + 10.0f);
                                      });
    hub.completeAttach();

    hub.pushMeterItem (1, 3, 1.0f);
    hub.pushMeterItem (1, 3, 2.0f);
    // Only 1 and 2 were pending when dispatch began, so 11 and 12 wait; the second dispatch
    // delivers exactly those two.
    hub.dispatchToCallbacks();
    EXPECT_EQ (received, (std::vector<float>{1.0f, 2.0f}));

    hub.dispatchToCallbacks();
    EXPECT_EQ (received, (std::vector<float>{1.0f, 2.0f, 11.0f, 12.0f}));
}

TEST (MeterMessaging, ItemShapes)
{
    MeterMessaging hub (4);
    std::vector<double> audio;
    unsigned audioFrames = 0, audioChannels = 0;
    std::vector<float> array;

    // An audio-buffer key registered with 2 channels and room for 8 frames, the last two
    // arguments. The delivered item's frames field reports how many frames it holds.
    hub.registerMeterCallback (
        0, 0,
        [&] (const MeterData& item)
        {
            const auto& meter = dynamic_cast<const SharedMeterTypes::QNTAudioBufferMeter<double>&> (item);
            audioFrames = meter.frames;
            audioChannels = meter.buffer->getNumChannels();
            audio.assign (meter.buffer->getReadPointer (1), meter.buffer->getReadPointer (1) + meter.frames);
        },
        2u, 8);
    // A DataArray key that holds at most 12 values; the 14 values pushed below are cut to the
    // first 12.
    hub.registerMeterCallback<SharedMeterTypes::DataArray<float>> (
        1, 0,
        [&] (const MeterData& item)
        {
            const auto& values = dynamic_cast<const SharedMeterTypes::DataArray<float>&> (item);
            array.assign (values.values.get(), values.values.get() + values.validCount);
        },
        12u);
    hub.completeAttach();

    QNTAudioBuffer<double> block (2);
    block.setSize (16);

    for (unsigned i = 0; i < 16; ++i)
        block.getWritePointer (1)[i] = i * 0.5;

    struct Case
    {
        const char* name;
        unsigned pushedFrames;
        unsigned expectedFrames;
    };

    // A push of 5 frames arrives whole; a push of 16 frames is cut to the 8 the key was registered
    // for.
    const Case cases[] = {
        {"a block within the item", 5, 5},
        {"a block longer than the item is cut to it", 16, 8},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        hub.pushMeterItem (0, 0, block, c.pushedFrames);
        hub.dispatchToCallbacks();
        EXPECT_EQ (audioChannels, 2u);
        ASSERT_EQ (audioFrames, c.expectedFrames);

        for (unsigned i = 0; i < c.expectedFrames; ++i)
            EXPECT_EQ (audio[i], i * 0.5);
    }

    // A float block sent to a key of double items is not delivered.
    QNTAudioBuffer<float> floatBlock (2);
    floatBlock.setSize (4);
    // No delivery sets this value, so an unchanged 99 shows that the float block was never handed
    // to the callback.
    audioFrames = 99;
    hub.pushMeterItem (0, 0, floatBlock, 4);
    hub.dispatchToCallbacks();
    EXPECT_EQ (audioFrames, 99u);

    const float values[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    hub.pushMeterItem (1, 0, values, 14);
    hub.dispatchToCallbacks();
    EXPECT_EQ (array, std::vector<float> (values, values + 12));
}

TEST (MeterMessaging, DetachStopsDeliveryAndPushes)
{
    PointHub fixture;
    fixture.hub.pushMeterItem (2, 0, 1.0f);
    // Detaching leaves the already pushed 1.0 in the store, undelivered.
    fixture.hub.detach();

    EXPECT_FALSE (fixture.hub.isActive());
    EXPECT_TRUE (fixture.hub.isDetached());

    fixture.hub.pushMeterItem (2, 0, 2.0f);
    fixture.hub.dispatchToCallbacks();
    EXPECT_TRUE (fixture.received.empty());
    // The count stays at 1 because the push of 2.0 after detach was not stored.
    EXPECT_EQ (fixture.hub.getStore (2, 0)->available(), 1u);
}

TEST (MeterMessaging, RegistrationRejectsKeysOutsideTheHub)
{
    MeterMessaging hub (4);

    // Meter 4 is one past a hub of 4, sub index 20 is past its sub indices, and -1 is negative;
    // each of them throws.
    for (auto key : {std::pair{4, 0}, std::pair{0, 20}, std::pair{-1, 0}})
        EXPECT_THROW (hub.registerMeterCallback<Point> (key.first, key.second, [] (const MeterData&) {}),
                      std::out_of_range);
}

// A producer thread pushes 64-frame stereo blocks, each filled with one rising value. Meanwhile
// this thread detaches, registers and attaches again 300 times, with three dispatches between
// rounds. The check sets torn if any delivered sample differs from the item's first sample, which
// would show an item that was read while it was being overwritten or replaced.
TEST (MeterMessaging, ReRegistrationWhileTheAudioThreadPushesIsSafe)
{
    // A view that detaches and registers again (as after a DSP swap) while the producer keeps
    // pushing: every ring that is replaced must be out of the producer's hands first. Every item
    // the producer completes holds one value in all its samples.
    MeterMessaging hub (4);
    std::atomic<bool> stop{false};
    std::atomic<bool> torn{false};

    std::thread producer (
        [&]
        {
            QNTAudioBuffer<double> block (2);
            block.setSize (64);
            double value = 0.0;

            while (!stop.load())
            {
                value += 1.0;
                std::fill (block.getWritePointer (0), block.getWritePointer (0) + 64, value);
                std::fill (block.getWritePointer (1), block.getWritePointer (1) + 64, value);
                hub.pushMeterItem (3, 1, block, 64);
            }
        });

    const auto check = [&torn] (const MeterData& item)
    {
        const auto& meter = dynamic_cast<const SharedMeterTypes::QNTAudioBufferMeter<double>&> (item);

        for (unsigned c = 0; c < 2; ++c)
            for (unsigned i = 0; i < meter.frames; ++i)
                if (meter.buffer->getReadPointer (c)[i] != meter.buffer->getReadPointer (0)[0])
                    torn = true;
    };

    for (int round = 0; round < 300; ++round)
    {
        hub.detach();
        // Each round's registration replaces the ring for key (3, 1) while the producer keeps
        // pushing to that key.
        hub.registerMeterCallback (3, 1, check, 2u, 64);
        hub.completeAttach();

        for (int frame = 0; frame < 3; ++frame)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (50));
            hub.dispatchToCallbacks();
        }
    }

    stop = true;
    producer.join();
    EXPECT_FALSE (torn.load());
}
