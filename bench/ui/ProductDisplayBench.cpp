// The product display in its sketch host: one 60 Hz frame of meter work (the audio of one frame
// pushed at 48 kHz stereo, 2 blocks of 512 and 13 of 64, then delivery and the host's frame
// preparation: values, updateViews and every view's updateFrame; goal under 25 us), and the same
// with the dirty layers of all seven views drawn into raster surfaces at scales 1 and 2 (goal
// under 1.5 ms at scale 2).

#include "framework/ui/sketch/KVXSketchClock.h"
#include "framework/ui/sketch/KVXSketchPublic.h"
#include "product/metering/QNT0007Meters.h"
#include "product/ui/QNT0007KVXSketch.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

using namespace juce;
namespace sk = corvane::sk;

namespace
{
constexpr unsigned channels = 2;
constexpr unsigned maxBlock = 512;

/** The views' clock, one 60 Hz step per frame: the history scrolls as in a real frame. */
std::atomic<double> frameClock{1000.0};
double readFrameClock() { return frameClock.load(); }

struct Rig
{
    Rig()
    {
        KVXSketchClock::setSource (&readFrameClock);
        host = std::make_unique<KVXSketchPublic> (
            std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters>{},
            [] (KVXSketchAbstract::Size s, const KVXAudioParamsForUI& c, MeterMessaging* h)
            { return std::make_unique<QNT0007KVXSketch> (s, c, h); });

        KVXAudioParamsForUI config;
        config.runningBlockSize = maxBlock;
        config.hostBlockSize = static_cast<int> (maxBlock);
        config.runningSampleRate = config.hostSampleRate = 48000.0;
        config.numInputChannels = channels;
        config.numOutputChannels = static_cast<int> (channels);
        host->updateSketchConfig (hub, config);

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

    ~Rig() { KVXSketchClock::setSource (nullptr); }

    void pushBlock (unsigned frames, float gainReduction)
    {
        hub->pushMeterItem (QNT0007Meters::sidechainMeter, 0, doubleBlock, frames);
        hub->pushMeterItem (QNT0007Meters::grHistory, 0, gainReduction);
        hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 0, floatBlock, frames);
        hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 1, doubleBlock, frames);
        const float topBar[12] = {gainReduction, -14.0f, 6.0f};
        hub->pushMeterItem (QNT0007Meters::topBarDisplay, 0, topBar, 12);
    }

    void frame (float gainReduction)
    {
        for (int i = 0; i < 2; ++i)
            pushBlock (512, gainReduction);
        for (int i = 0; i < 13; ++i)
            pushBlock (64, gainReduction);

        host->deliverMeters();
        host->prepareFrame (nullptr, 1.0f);
        host->compositeFrame();
        frameClock.store (frameClock.load() + 1.0 / 60.0);
    }

    std::shared_ptr<MeterMessaging> hub = std::make_shared<MeterMessaging> (QNT0007Meters::count);
    std::unique_ptr<KVXSketchPublic> host;
    QNTAudioBuffer<float> floatBlock{channels};
    QNTAudioBuffer<double> doubleBlock{channels};
};

/** A raster target per view at a scale, as the sketch gives each drawn view. */
struct Surfaces
{
    Surfaces (const std::vector<std::shared_ptr<QNTSketch>>& views, float scale)
    {
        // The surfaces point into the pixel blocks, which must not move.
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

static void BM_ProductDisplayFrame (benchmark::State& state)
{
    Rig rig;
    float gr = 0.0f;

    for (auto _ : state)
    {
        gr = gr < -11.0f ? 0.0f : gr - 0.1f;
        rig.frame (gr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ProductDisplayFrame)->Unit (benchmark::kMicrosecond);

static void BM_ProductDisplayDrawDirtyLayers (benchmark::State& state)
{
    Rig rig;
    const auto& views = rig.host->getSketch()->getViews();
    Surfaces surfaces (views, static_cast<float> (state.range (0)));
    float gr = 0.0f;
    int frame = 0;

    for (auto _ : state)
    {
        gr = gr < -11.0f ? 0.0f : gr - 0.1f;
        rig.frame (gr);
        // Once a second the sketch forces the soft-dirty layers of hard-dirty-only views too.
        const bool full = ++frame % 60 == 0;

        for (size_t i = 0; i < views.size(); ++i)
        {
            auto* canvas = surfaces.surfaces[i]->getCanvas();
            canvas->drawColor (0, sk::SkBlendMode::kSrc);
            views[i]->draw (canvas, full);
        }
    }
}
BENCHMARK (BM_ProductDisplayDrawDirtyLayers)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
