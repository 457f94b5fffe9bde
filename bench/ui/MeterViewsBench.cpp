// The seven meter views of the product's display with their hub: one 60 Hz frame of meter work
// (the audio of one frame pushed, delivered, every view's frame update; goal under 25 us), and
// drawing the dirty layers of all seven into raster surfaces at scales 1 and 2 while audio plays
// (goal under 1.5 ms at scale 2).

#include "framework/ui/sketch/KVXMeterDelivery.h"
#include "framework/ui/sketch/KVXSketchClock.h"
#include "framework/ui/sketch/LevelMeterWithIndicator.h"
#include "framework/ui/sketch/QNTGRHistory.h"
#include "product/metering/QNT0007Meters.h"
#include "product/ui/QNT0007NumericReadout.h"
#include "product/ui/registerQNT0007Meters.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using namespace juce;
namespace sk = corvane::sk;

namespace
{
constexpr unsigned channels = 2;
constexpr unsigned maxBlock = 512;

/** The views' clock, stepped one 60 Hz frame per iteration: with the real clock the few
    microseconds between iterations would stand for a frame and the history would never scroll. */
std::atomic<double> frameClock{1000.0};
double readFrameClock() { return frameClock.load(); }

struct SteppedClock
{
    SteppedClock() { KVXSketchClock::setSource (&readFrameClock); }
    ~SteppedClock() { KVXSketchClock::setSource (nullptr); }
    void step() { frameClock.store (frameClock.load() + 1.0 / 60.0); }
};

/** The views, their pairs and a hub they are registered in. */
struct Display
{
    Display()
    {
        KVXAudioParamsForUI params;
        params.runningBlockSize = maxBlock;
        params.runningSampleRate = 48000.0;
        params.numInputChannels = channels;
        params.numOutputChannels = channels;

        sidechain = {std::make_shared<QNTLevelMeter> (0, QNTLevelMeter::defaultColours),
                     std::make_shared<QNTLevelIndicator> (0, params, 0.0f)};
        io = {std::make_shared<QNTLevelMeter> (3, QNTLevelMeter::defaultColours),
              std::make_shared<QNTLevelMeter> (3, QNTLevelMeter::defaultColours),
              std::make_shared<QNTLevelIndicator> (3, params, 0.0f), 0.0f};
        io.inputMeter->horizontalOffset = -3.0f;
        io.outputMeter->horizontalOffset = 3.0f;
        io.indicator->markerSide = 0;
        io.indicator->aggregation = QNTLevelIndicator::mean;
        history = std::make_shared<QNTGRHistory> (2, false, QNTRange<float>{-32.0f, 0.0f});
        history->applySettings ({{QNTGRHistory::autoRange, QNTGRHistory::Setting::ofBool (true)},
                                 {QNTGRHistory::backgroundOn, QNTGRHistory::Setting::ofBool (true)},
                                 {QNTGRHistory::drawScale, QNTGRHistory::Setting::ofBool (true)},
                                 {QNTGRHistory::span, QNTGRHistory::Setting::ofFloat (5.0f)}});
        readout = std::make_shared<QNT0007NumericReadout> (1);
        readout->setMode (0u);
        views = {sidechain.meter, sidechain.indicator, io.inputMeter, io.outputMeter, io.indicator, history, readout};

        QNT0007MeterCallbacks callbacks;
        callbacks.sidechain = [this] (const MeterData& d) { sidechain.handleMeterData (d); };
        callbacks.history = [this] (const MeterData& d) { history->handleMeterData (d); };
        callbacks.input = [this] (const MeterData& d) { io.inputMeter->handleMeterData (d); };
        callbacks.output = [this] (const MeterData& d) { io.handleMeterData (d); };
        callbacks.readout = [this] (const MeterData& d) { readout->handleMeterData (d); };
        delivery.attach (hub, [&] (MeterMessaging& h) { registerQNT0007Meters (h, channels, maxBlock, callbacks); });

        floatBlock.setSize (maxBlock);
        doubleBlock.setSize (maxBlock);

        for (unsigned c = 0; c < channels; ++c)
            for (unsigned i = 0; i < maxBlock; ++i)
            {
                const double s = 0.5 * std::sin (2.0 * 3.14159265358979 * 1000.0 * i / 48000.0);
                floatBlock.getWritePointer (c)[i] = static_cast<float> (s);
                doubleBlock.getWritePointer (c)[i] = s;
            }
    }

    /** The meter items of one block, as the limiter pushes them. */
    void pushBlock (unsigned frames, float gainReduction)
    {
        hub->pushMeterItem (QNT0007Meters::sidechainMeter, 0, doubleBlock, frames);
        hub->pushMeterItem (QNT0007Meters::grHistory, 0, gainReduction);
        hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 0, floatBlock, frames);
        hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 1, doubleBlock, frames);
        const float topBar[12] = {gainReduction, -14.0f, 6.0f};
        hub->pushMeterItem (QNT0007Meters::topBarDisplay, 0, topBar, 12);
    }

    /** One frame's audio at 48 kHz: 2 blocks of 512 and 13 of 64. */
    void pushFrame (float gainReduction)
    {
        for (int i = 0; i < 2; ++i)
            pushBlock (512, gainReduction);
        for (int i = 0; i < 13; ++i)
            pushBlock (64, gainReduction);
    }

    void updateFrame()
    {
        clock.step();

        for (auto& view : views)
            view->updateFrame (1.0f / 60.0f);
    }

    SteppedClock clock;
    std::shared_ptr<MeterMessaging> hub = std::make_shared<MeterMessaging> (QNT0007Meters::count);
    KVXMeterDelivery delivery;
    LevelMeterWithIndicator sidechain;
    DualLevelMeterWithIndicator io;
    std::shared_ptr<QNTGRHistory> history;
    std::shared_ptr<QNT0007NumericReadout> readout;
    std::vector<std::shared_ptr<QNTSketch>> views;
    QNTAudioBuffer<float> floatBlock{channels};
    QNTAudioBuffer<double> doubleBlock{channels};

    Display (const Display&) = delete;
    Display& operator= (const Display&) = delete;
};

/** A raster target per view at a scale, as the sketch gives each drawn view. */
struct Surfaces
{
    Surfaces (const std::vector<std::shared_ptr<QNTSketch>>& views, float scale)
    {
        // The surfaces point into the pixel blocks, which must not move (QNTArray copies).
        pixels.reserve (views.size());

        for (auto& view : views)
        {
            const auto& r = view->getBounds();
            const int w = static_cast<int> (std::ceil (r.width * scale));
            const int h = static_cast<int> (std::ceil (r.height * scale));
            pixels.emplace_back (static_cast<unsigned> (w * h * 4), true);
            surfaces.push_back (sk::SkSurface::MakeRasterDirect (
                sk::SkImageInfo::Make (w, h, sk::kRGBA_8888_SkColorType, sk::kPremul_SkAlphaType), pixels.back().data(),
                static_cast<size_t> (w) * 4));
            surfaces.back()->getCanvas()->scale (scale, scale);
            view->setLayerPixelSize (w, h);
        }
    }

    std::vector<QNTArray<char>> pixels;
    std::vector<sk::sk_sp<sk::SkSurface>> surfaces;
};

} // namespace

static void BM_MeterFrame (benchmark::State& state)
{
    auto display = std::make_unique<Display>();
    float gr = 0.0f;

    for (auto _ : state)
    {
        gr = gr < -11.0f ? 0.0f : gr - 0.1f;
        display->pushFrame (gr);
        display->delivery.deliver();
        display->updateFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_MeterFrame)->Unit (benchmark::kMicrosecond);

static void BM_DrawDirtyLayers (benchmark::State& state)
{
    auto display = std::make_unique<Display>();
    const float scale = static_cast<float> (state.range (0));
    Surfaces surfaces (display->views, scale);
    float gr = 0.0f;
    int frame = 0;

    for (auto _ : state)
    {
        gr = gr < -11.0f ? 0.0f : gr - 0.1f;
        display->pushFrame (gr);
        display->delivery.deliver();
        display->updateFrame();
        // Once a second the sketch forces the soft-dirty layers of hard-dirty-only views too.
        const bool full = ++frame % 60 == 0;

        for (size_t i = 0; i < display->views.size(); ++i)
        {
            auto* canvas = surfaces.surfaces[i]->getCanvas();
            canvas->drawColor (0, sk::SkBlendMode::kSrc);
            display->views[i]->draw (canvas, full);
        }
    }
}
BENCHMARK (BM_DrawDirtyLayers)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
