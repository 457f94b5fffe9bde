// The `meters` scene: the product display in the light theme on the left and the dark one on the
// right, fed for six seconds by a generated signal through its own meter hub, the way the frame
// feeds it: the seven views show their bars, markers, history and readout as after a run.

#include "tools/snapshot/MetersScene.h"

#include "framework/ui/gpu/KVXGPUContext.h"
#include "framework/ui/gpu/KVXRenderTarget.h"
#include "framework/ui/sketch/KVXSketchClock.h"
#include "framework/ui/sketch/KVXSketchPublic.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/ui/QNT0007KVXSketch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace corvane::snapshot
{
using namespace juce;
using namespace corvane::sk;

namespace
{
constexpr int width = KVXSketchPublic::displayWidth;
constexpr int height = KVXSketchPublic::displayHeight;
constexpr double rate = 48000.0;
constexpr unsigned blockSize = 400; // two blocks per 60 Hz frame
constexpr int frames = 360;         // six seconds: the history's five are full
constexpr float threshold = -12.0f; // dB
constexpr float outputGain = -1.0f; // dB

/** The views' clock while the signal is fed: one 60 Hz step per frame. */
std::atomic<double> feedTime{1000.0};
double readFeedTime() { return feedTime.load(); }

/** Peak of the input at a time: a 1 kHz sine swelling from -24 dBFS to +1 dBFS and back over
    four seconds, then holding at -8 dBFS, so the history shows a deep dip and a recovery. */
float inputPeakDb (double seconds)
{
    if (seconds < 4.0)
        return -24.0f + 25.0f * static_cast<float> (std::sin (juce::MathConstants<double>::pi * seconds / 4.0));

    return -8.0f;
}

/** A display of the product with a hub, its parameters at threshold and output gain, fed. */
std::shared_ptr<QNT0007KVXSketch> fedDisplay (bool dark, bool gpu)
{
    KVXAudioParamsForUI config;
    config.runningBlockSize = 512;
    config.hostBlockSize = 512;
    config.runningSampleRate = rate;
    config.hostSampleRate = rate;
    config.numInputChannels = 2;
    config.numOutputChannels = 2;
    config.inputLayout = 1;
    config.outputLayout = 1;

    auto hub = std::make_shared<MeterMessaging> (QNT0007Meters::count);
    hub->detach();
    auto display = std::make_shared<QNT0007KVXSketch> (KVXSketchAbstract::Size{width, height, gpu}, config, hub.get());
    hub->completeAttach();

    KVXSketchAbstract::ValueSlots slots;
    for (unsigned i = 0; i < KVXSketchAbstract::numParameters; ++i)
    {
        float real = QNT0007Parameters::descriptor (i).defaultValue;
        if (i == 1)
            real = threshold;
        else if (i == 7)
            real = outputGain;
        const float v = normaliseParameter (i, real);
        slots[i].store (KVXSketchAbstract::packValues (v, v));
    }

    for (auto& view : display->getViews())
    {
        view->dark = dark && !view->inSideStrip;
        view->themeChanged();
    }

    // Every display is fed over the same six seconds, so two of them show the same picture.
    feedTime.store (1000.0);
    KVXSketchClock::setSource (&readFeedTime);

    QNTAudioBuffer<float> input (2);
    QNTAudioBuffer<double> output (2), detector (2);
    input.setSize (blockSize);
    output.setSize (blockSize);
    detector.setSize (blockSize);

    float heldGainReduction = 0.0f;
    double t = 0.0;

    for (int f = 0; f < frames; ++f)
    {
        for (int b = 0; b < 2; ++b)
        {
            const float inDb = inputPeakDb (t);
            const float inPeak = std::pow (10.0f, inDb / 20.0f);
            const float reduction = std::min (0.0f, threshold - inDb);
            const float outPeak = std::pow (10.0f, (inDb + reduction + outputGain) / 20.0f);

            for (unsigned ch = 0; ch < 2; ++ch)
            {
                for (unsigned i = 0; i < blockSize; ++i)
                {
                    const double s = std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (t + i / rate));
                    input.getWritePointer (ch)[i] = static_cast<float> (inPeak * s);
                    output.getWritePointer (ch)[i] = outPeak * s;
                    detector.getWritePointer (ch)[i] = inPeak * s;
                }
            }

            heldGainReduction = std::min (heldGainReduction, reduction);
            const float topBar[12] = {heldGainReduction, -11.2f, 6.4f};

            hub->pushMeterItem (QNT0007Meters::sidechainMeter, 0, detector, blockSize);
            hub->pushMeterItem (QNT0007Meters::grHistory, 0, reduction);
            hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 0, input, blockSize);
            hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 1, output, blockSize);
            hub->pushMeterItem (QNT0007Meters::topBarDisplay, 0, topBar, 12);
            t += blockSize / rate;
        }

        hub->dispatchToCallbacks();
        display->updateParameterValues (f == 0, slots);
        display->prepareSurfaces (nullptr, 1.0f, f == 0);
        display->valueAnimation.advance();
        feedTime.store (feedTime.load() + 1.0 / 60.0);
    }

    KVXSketchClock::setSource (nullptr);
    hub->detach();
    return display;
}

/** Draws each view of a display into its own surface at the target's scale, then onto the
    target at the view's place, as the sketch composites its view textures. Drawing thread. */
class DisplayDrawing
{
public:
    explicit DisplayDrawing (std::shared_ptr<QNT0007KVXSketch> d) : display (std::move (d)) {}

    void draw (SkCanvas* canvas)
    {
        SkScalar m[6];
        canvas->getTotalMatrix().asAffine (m);
        const float s = m[SkMatrix::kAScaleX];

        if (surfaces.empty())
            makeSurfaces (s);

        const auto& views = display->getViews();

        for (size_t i = 0; i < views.size(); ++i)
        {
            auto& view = *views[i];
            auto& surface = *surfaces[i].surface;
            auto* c = surface.getCanvas();
            c->drawColor (0, SkBlendMode::kSrc);
            const int count = c->save();
            view.draw (c, true);
            c->restoreToCount (count);

            const auto& r = view.getBounds();
            const int saved = canvas->save();
            canvas->resetMatrix();
            surface.draw (canvas, std::floor (m[SkMatrix::kATransX] + r.x * s),
                          std::floor (m[SkMatrix::kATransY] + r.y * s), SkSamplingOptions(), nullptr);
            canvas->restoreToCount (saved);
        }
    }

private:
    struct ViewSurface
    {
        QNTArray<char> pixels;
        sk_sp<SkSurface> surface;
    };

    void makeSurfaces (float s)
    {
        // Each surface points into its pixel block: the list must never move them.
        surfaces.reserve (display->getViews().size());

        for (auto& view : display->getViews())
        {
            const auto& r = view->getBounds();
            const int w = static_cast<int> (std::ceil (r.width * s));
            const int h = static_cast<int> (std::ceil (r.height * s));
            auto& entry = surfaces.emplace_back();
            entry.pixels = QNTArray<char> (static_cast<unsigned> (w * h * 4), true);
            entry.surface =
                SkSurface::MakeRasterDirect (SkImageInfo::Make (w, h, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                                             entry.pixels.data(), static_cast<size_t> (w) * 4);
            entry.surface->getCanvas()->scale (s, s);
            view->setLayerPixelSize (w, h);
            view->releaseGPUResources();
        }
    }

    std::shared_ptr<QNT0007KVXSketch> display;
    std::vector<ViewSurface> surfaces;
};

SkPaint solid (SkColor colour)
{
    SkPaint paint;
    paint.setColor (colour);
    return paint;
}
} // namespace

std::unique_ptr<SceneComponent> buildMeters (const SceneOptions&)
{
    auto light = std::make_shared<DisplayDrawing> (fedDisplay (false, false));
    auto dark = std::make_shared<DisplayDrawing> (fedDisplay (true, false));

    auto root = std::make_unique<SceneComponent> (
        Rectangle<int> (0, 0, 2 * width, height),
        [] (SkCanvas* canvas)
        {
            canvas->drawRect (SkRect::MakeXYWH (0, 0, width, height), solid (SkColorSetARGB (255, 226, 228, 230)));
            canvas->drawRect (SkRect::MakeXYWH (width, 0, width, height), solid (SkColorSetARGB (255, 36, 39, 43)));
        });

    root->addChild (Rectangle<int> (0, 0, width, height), [light] (SkCanvas* canvas) { light->draw (canvas); });
    root->addChild (Rectangle<int> (width, 0, width, height), [dark] (SkCanvas* canvas) { dark->draw (canvas); });
    return root;
}

std::shared_ptr<QNT0007KVXSketch> fedMetersDisplay (bool dark, bool gpu) { return fedDisplay (dark, gpu); }

Pixels drawDisplayFrame (KVXSketchAbstract& display, KVXGPUContext& gpu, float scale)
{
    using namespace juce::gl;

    const int w = static_cast<int> (std::ceil (static_cast<float> (width) * scale));
    const int h = static_cast<int> (std::ceil (static_cast<float> (height) * scale));
    auto target =
        KVXRenderTarget::createWithFramebuffer ({0.0f, 0.0f}, {static_cast<float> (w), static_cast<float> (h)});

    // The views' frame steps are measured on the clock the signal was fed on: the frame comes
    // right after the feed, whatever the time now.
    KVXSketchClock::setSource (&readFeedTime);
    gpu.pushRenderTarget (target.get());
    glDisable (GL_SCISSOR_TEST);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    glEnable (GL_BLEND);
    display.prepareSurfaces (OpenGLContext::getCurrentContext(), scale, true);
    display.composite (nullptr, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    auto pixels = readFramebuffer (target->getFramebuffer(), w, h);
    gpu.popRenderTarget();
    target->release();
    KVXSketchClock::setSource (nullptr);
    return pixels;
}

Pixels captureMeters (SnapshotRenderer& renderer, const SceneOptions&, float displayScale, int frames, bool gpu)
{
    const std::shared_ptr<KVXSketchAbstract> displays[] = {fedDisplay (false, gpu), fedDisplay (true, gpu)};
    const Rgba backgrounds[] = {{226, 228, 230, 255}, {36, 39, 43, 255}};
    Pixels halves[2];

    renderer.onGLThread (
        [&] (KVXGPUContext& gpuContext)
        {
            for (int i = 0; i < 2; ++i)
            {
                for (int f = 0; f < frames; ++f)
                    halves[i] = drawDisplayFrame (*displays[i], gpuContext, displayScale);

                displays[i]->releaseGPUResources();
            }
        });

    // Side by side over the backgrounds, blended as the window blends premultiplied colour.
    Pixels result;
    result.width = 2 * halves[0].width;
    result.height = halves[0].height;
    result.rgba.resize (static_cast<size_t> (result.width * result.height));

    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < result.height; ++y)
            for (int x = 0; x < halves[i].width; ++x)
            {
                const auto p = halves[i].at (x, y);
                auto& out = result.rgba[static_cast<size_t> (y * result.width + i * halves[0].width + x)];

                for (size_t c = 0; c < 4; ++c)
                    out[c] = static_cast<uint8_t> (p[c] + (backgrounds[i][c] * (255 - p[3]) + 127) / 255);
            }

    return result;
}
} // namespace corvane::snapshot
