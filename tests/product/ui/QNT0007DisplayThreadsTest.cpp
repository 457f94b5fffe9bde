// Stress: an audio thread pushes meter items without pause while the drawing thread rebuilds the
// display on alternating configurations and delivers, and the message thread clicks the readout.
// Every item carries a sequence number; an item pushed before a rebuild began must never reach a
// display built by it. Run under AddressSanitizer and ThreadSanitizer by tools/sanitize.sh.

#include "product/ui/QNT0007KVXSketch.h"

#include "framework/ui/sketch/KVXSketchPublic.h"
#include "product/metering/QNT0007Meters.h"
#include "ui/ControlTestSupport.h"
#include "ui/SketchTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace juce;
using corvane_sketch_test::mouseAt;

namespace
{
/** A key no view of the display uses: the probe's sequence numbers arrive there. */
constexpr int probeMeter = QNT0007Meters::topBarDisplay;
constexpr int probeSub = 1;

/** What one display received: the sequence number read just before it was built (every item up
    to it was pushed before the rebuild began), and the numbers its probe got. Drawing thread. */
struct Generation
{
    uint32_t firstAllowed = 0;
    std::vector<uint32_t> received;
};

KVXAudioParamsForUI config (unsigned block)
{
    auto c = KVXSketchPublic::defaultConfiguration();
    c.runningBlockSize = block;
    c.hostBlockSize = static_cast<int> (block);
    return c;
}

TEST (QNT0007DisplayThreadsTest, RebuildsUnderLoadNeverHandOldItemsToNewDisplays)
{
    ScopedJuceInitialiser_GUI gui;
    corvane_ui_test::ControlRig rig;
    std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters> parameters{};
    for (unsigned i = 0; i < parameters.size(); ++i)
        parameters[i] = &rig.processor.parameter (i);

    auto hub = std::make_shared<MeterMessaging> (QNT0007Meters::count);
    std::atomic<uint32_t> sequence{0};
    std::vector<std::shared_ptr<Generation>> generations;
    std::shared_ptr<Generation> building;

    KVXSketchPublic host (parameters,
                          [&] (KVXSketchAbstract::Size s, const KVXAudioParamsForUI& c, MeterMessaging* h)
                          {
                              auto display = std::make_unique<QNT0007KVXSketch> (s, c, h);
                              auto g = building;
                              h->registerMeterCallback<SharedMeterTypes::DataPoint<float>> (
                                  probeMeter, probeSub,
                                  [g] (const MeterData& item)
                                  {
                                      const auto& point =
                                          dynamic_cast<const SharedMeterTypes::DataPoint<float>&> (item);
                                      g->received.push_back (static_cast<uint32_t> (point.value));
                                  });
                              return display;
                          });
    host.setBounds (0, 0, KVXSketchPublic::displayWidth, KVXSketchPublic::displayHeight);

    std::atomic<bool> stop{false};

    // The audio thread: one producer, so every number below the one last read has been pushed.
    std::thread audio (
        [&]
        {
            QNTAudioBuffer<float> block (2);
            QNTAudioBuffer<double> blockD (2);
            block.setSize (256);
            blockD.setSize (256);
            const float topBar[12] = {-3.0f, -14.0f, 4.0f};

            while (!stop.load())
            {
                const auto s = sequence.load() + 1;
                hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 0, block, 256);
                hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 1, blockD, 256);
                hub->pushMeterItem (QNT0007Meters::sidechainMeter, 0, blockD, 256);
                hub->pushMeterItem (QNT0007Meters::grHistory, 0, -2.0f);
                hub->pushMeterItem (QNT0007Meters::topBarDisplay, 0, topBar, 12);
                hub->pushMeterItem (probeMeter, probeSub, static_cast<float> (s));
                sequence.store (s);
            }
        });

    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool drawingDone = false;

    // The drawing thread: a rebuild on every fourth frame, alternating two configurations.
    std::thread drawing (
        [&]
        {
            for (int frame = 0; frame < 4000; ++frame)
            {
                if (frame % 4 == 0)
                {
                    building = std::make_shared<Generation>();
                    building->firstAllowed = sequence.load();
                    generations.push_back (building);
                    host.updateSketchConfig (hub, config ((frame / 4) % 2 == 0 ? 512u : 256u));
                }

                host.deliverMeters();
                host.prepareFrame (nullptr, 1.0f);
                host.compositeFrame();
            }

            const std::lock_guard<std::mutex> lock (doneMutex);
            drawingDone = true;
            doneChanged.notify_all();
        });

    // The message thread clicks the readout until the drawing thread is done.
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock (doneMutex);
            if (doneChanged.wait_for (lock, std::chrono::milliseconds (1), [&] { return drawingDone; }))
                break;
        }

        host.mouseDown (mouseAt (host, 290, 12, ModifierKeys::leftButtonModifier));
        host.mouseUp (mouseAt (host, 290, 12, ModifierKeys()));
    }

    drawing.join();
    stop.store (true);
    audio.join();

    size_t delivered = 0;

    for (const auto& g : generations)
    {
        delivered += g->received.size();

        for (const auto s : g->received)
            ASSERT_GT (s, g->firstAllowed) << "an item queued before a rebuild reached the new display";
    }

    EXPECT_GT (delivered, 0u);
    // A press whose display was replaced before its release still has its gesture closed.
    EXPECT_EQ (parameters[QNTSketch::resetMetersParameter]->getGestureCount (0), 0);
}
} // namespace
