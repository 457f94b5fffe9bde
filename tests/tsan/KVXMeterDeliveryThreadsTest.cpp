// Built with ThreadSanitizer and without JUCE: the audio thread pushes into two DSPs' meter hubs
// while the drawing thread moves one display after another between them and delivers.

#include "framework/ui/sketch/KVXMeterDelivery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
using Point = SharedMeterTypes::DataPoint<float>;
using Block = SharedMeterTypes::QNTAudioBufferMeter<double>;

constexpr int pointKey = 2;
constexpr int blockKey = 3;
constexpr unsigned channels = 2;
constexpr unsigned frames = 64;

/** Hub h's n-th block carries h + 2 n; its n-th point the same, wrapped to stay exact in a float. */
int hubOf (double value) { return static_cast<int> (value) % 2; }

/** What one display saw; touched by the drawing thread only. */
struct DisplayLog
{
    int generation = 0;
    int hub = 0;
    double lastBlock = -1.0;
    int points = 0;
    int blocks = 0;
};
} // namespace

TEST (KVXMeterDeliveryThreads, DisplaysReceiveOnlyTheirOwnHubsItemsInOrder)
{
    constexpr int rounds = 120;
    constexpr int itemsPerRound = 4;

    std::shared_ptr<MeterMessaging> hubs[2] = {std::make_shared<MeterMessaging> (4u),
                                               std::make_shared<MeterMessaging> (4u)};
    std::atomic<bool> stop{false};

    std::thread audio (
        [&]
        {
            QNTAudioBuffer<double> block (channels);
            block.setSize (frames);
            std::int64_t n = 0;

            while (!stop.load())
            {
                for (int h = 0; h < 2; ++h)
                {
                    const auto value = static_cast<double> (h + 2 * n);

                    for (unsigned c = 0; c < channels; ++c)
                        std::fill (block.getWritePointer (c), block.getWritePointer (c) + frames, value);

                    hubs[h]->pushMeterItem (pointKey, 0, static_cast<float> (h + 2 * (n % 4000000)));
                    hubs[h]->pushMeterItem (blockKey, 1, block, frames);
                }

                ++n;
                std::this_thread::yield();
            }
        });

    int current = -1;
    int wrongDisplay = 0, wrongHub = 0, outOfOrder = 0, torn = 0;
    juce::KVXMeterDelivery delivery;

    // Every display's log outlives the run, so a callback that survived its display would still
    // find its own log and show as a wrong display instead of reading a dead one.
    std::vector<DisplayLog> logs (rounds);

    for (int round = 0; round < rounds; ++round)
    {
        auto& log = logs[static_cast<size_t> (round)];
        log.generation = round;
        log.hub = round % 2;

        const auto check = [&current, &wrongDisplay, &wrongHub] (const DisplayLog& l, double value)
        {
            wrongDisplay += l.generation != current;
            wrongHub += hubOf (value) != l.hub;
        };

        delivery.attach (
            hubs[log.hub],
            [&] (MeterMessaging& hub)
            {
                hub.registerMeterCallback<Point> (pointKey, 0,
                                                  [&] (const MeterData& item)
                                                  {
                                                      const auto v = dynamic_cast<const Point&> (item).value;
                                                      check (log, v);
                                                      ++log.points;
                                                  });
                hub.registerMeterCallback<Block> (
                    blockKey, 1,
                    [&] (const MeterData& item)
                    {
                        const auto& b = dynamic_cast<const Block&> (item);
                        const auto v = b.buffer->getReadPointer (0)[0];
                        check (log, v);
                        outOfOrder += v <= log.lastBlock;
                        log.lastBlock = v;
                        ++log.blocks;

                        for (unsigned c = 0; c < channels; ++c)
                            torn += std::any_of (b.buffer->getReadPointer (c), b.buffer->getReadPointer (c) + b.frames,
                                                 [v] (double s) { return s != v; });
                    },
                    channels, frames);
            });
        current = round;

        // Frames until the audio thread has fed this display; a lost push would leave the test to
        // CTest's timeout rather than pass.
        while (log.points < itemsPerRound || log.blocks < itemsPerRound)
        {
            ASSERT_TRUE (delivery.deliver());
            std::this_thread::yield();
        }

        // Every third display ends with a closed GL context, the others are replaced directly.
        if (round % 3 == 2)
            delivery.detach();
    }

    delivery.detach();
    stop = true;
    audio.join();

    EXPECT_EQ (wrongDisplay, 0) << "a display received items after it was replaced";
    EXPECT_EQ (wrongHub, 0) << "a display received another DSP's items";
    EXPECT_EQ (outOfOrder, 0);
    EXPECT_EQ (torn, 0);
}
