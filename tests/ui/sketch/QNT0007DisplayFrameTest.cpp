// The meters follow the audio: the processor renders a known signal in lockstep with the frame
// driver on the GL thread (two 400-sample blocks per 60 Hz frame), and each row reads what the
// views would draw and a few pixels of the view surfaces that the frame composited.

#include "ui/GLTestSupport.h"
#undef KeyPress

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "framework/ui/sketch/KVXSketchFrameDriver.h"
#include "framework/ui/sketch/KVXSketchPublic.h"
#include "framework/ui/sketch/SkiaCanvasWithBackingTexture.h"
#include "processor/AUStyleHost.h"
#include "processor/TemporaryHome.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/ui/QNT0007KVXSketch.h"
#include "ui/SketchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace juce;
using corvane_sketch_test::ManualClock;
using P = QNT0007Parameters;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 400;
constexpr int prepared = 512;

/** The processor, the host that renders it, the display's host and the frame driver. */
struct Rig
{
    explicit Rig (bool monoInput)
    {
        useTemporaryHome();
        processor = std::make_unique<KVXAudioProcessor>();
        audio = std::make_unique<AUStyleHost> (*processor);
        EXPECT_TRUE (audio->negotiate (monoInput ? AudioChannelSet::mono() : AudioChannelSet::stereo(),
                                       AudioChannelSet::stereo(),
                                       monoInput ? AudioChannelSet::mono() : AudioChannelSet::stereo()));
        audio->prepare (rate, prepared);

        std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters> parameters{};
        for (unsigned i = 0; i < parameters.size(); ++i)
            parameters[i] = processor->parameters[i];

        host = std::make_unique<KVXSketchPublic> (
            parameters, [] (KVXSketchAbstract::Size s, const KVXAudioParamsForUI& c, MeterMessaging* h)
            { return std::make_unique<QNT0007KVXSketch> (s, c, h); });
        driver = std::make_unique<KVXSketchFrameDriver> (*processor, *host);

        for (unsigned i = 0; i < parameters.size(); ++i)
            push (i, parameters[i]->getValue());
    }

    /** The editor's share of a parameter change: the parameter and the display's value slot. */
    void set (unsigned index, float real)
    {
        const float v = normaliseParameter (index, real);
        processor->parameters[index]->setValueNotifyingHost (v);
        push (index, v);
    }

    void push (unsigned index, float v) { host->pushParameterValue (index, v, v); }

    /** Renders a block of a 1 kHz sine of a peak on every input channel (sidechain silent). */
    void render (float peak)
    {
        const int inputs = processor->getTotalNumInputChannels();
        AudioBuffer<float> buffer (std::max (inputs, processor->getTotalNumOutputChannels()), blockSize);
        buffer.clear();

        const int mainInputs = processor->getBus (true, 0)->getNumberOfChannels();
        for (int c = 0; c < mainInputs; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i,
                                  peak * static_cast<float> (std::sin (2.0 * MathConstants<double>::pi * 1000.0 *
                                                                       static_cast<double> (played + i) / rate)));

        played += blockSize;
        audio->render (buffer);
    }

    /** n frames on the GL thread, blocksPerFrame blocks before each. */
    void frames (GLTestContext& gl, int n, float peak, int blocksPerFrame = 2)
    {
        gl.run (
            [&]
            {
                for (int f = 0; f < n; ++f)
                {
                    for (int b = 0; b < blocksPerFrame; ++b)
                        render (peak);

                    driver->renderFrame (OpenGLContext::getCurrentContext(), 1.0f, 0.0f);
                    ManualClock::advance (1.0 / 60.0);
                }
            });
    }

    void close (GLTestContext& gl)
    {
        gl.run ([&] { driver->contextClosing(); });
        driver.reset();
        host.reset();
        audio.reset();
        processor.reset();
    }

    QNT0007KVXSketch& display() { return *dynamic_cast<QNT0007KVXSketch*> (host->getSketch()); }

    std::unique_ptr<KVXAudioProcessor> processor;
    std::unique_ptr<AUStyleHost> audio;
    std::unique_ptr<KVXSketchPublic> host;
    std::unique_ptr<KVXSketchFrameDriver> driver;
    int64_t played = 0;
};

/** Alpha of a view's surface pixel at a point in view coordinates (scale 1). */
int alphaAt (const QNTSketch& view, float x, float y)
{
    const auto& canvas = view.offscreenCanvas;
    if (canvas == nullptr || !canvas->isUsable())
        return -1;

    const int px = static_cast<int> (x), py = static_cast<int> (y);
    if (px < 0 || py < 0 || px >= canvas->pixelWidth || py >= canvas->pixelHeight)
        return -1;

    return static_cast<unsigned char> (canvas->pixels.data()[(py * canvas->pixelWidth + px) * 4 + 3]);
}

float db (float peak) { return 20.0f * std::log10 (peak); }

class QNT0007DisplayFrameTest : public ::testing::Test
{
protected:
    GLTestContext gl;
    ManualClock clock;
};

TEST_F (QNT0007DisplayFrameTest, MetersFollowAKnownSignal)
{
    struct Case
    {
        const char* name;
        float peak;      // of the input sine, linear
        float threshold; // dB
        bool monoInput;
        float readoutChoice; // "tbr"
        bool resetAtEnd;
        int burstBlocks; // blocks rendered without a frame before the last frame
        // expectations
        std::optional<float> inputDb; // the input bar's shown level, +- 0.3 dB
        bool reducing;                // the history below -1 dB, the readout's maximum negative
        bool glowing;                 // the input bar's clip glow over 0.5
        std::optional<unsigned> mode; // the readout's mode
    };

    const float sixDown = std::pow (10.0f, -6.0f / 20.0f);
    const Case cases[]{
        {"silence", 0.0f, 0.0f, false, 0.0f, false, 0, std::nullopt, false, false, 0u},
        {"-6 dBFS, neutral", sixDown, 0.0f, false, 0.0f, false, 0, db (sixDown), false, false, 0u},
        {"-6 dBFS, threshold -12", sixDown, -12.0f, false, 0.0f, false, 0, db (sixDown), true, false, 0u},
        {"full scale", 1.0f, 0.0f, false, 0.0f, false, 0, 0.0f, false, true, 0u},
        {"mono in, stereo out", sixDown, -12.0f, true, 0.0f, false, 0, db (sixDown), true, false, 0u},
        {"loudness readout", sixDown, 0.0f, false, 1.0f, false, 0, db (sixDown), false, false, 1u},
        {"loudness range readout", sixDown, 0.0f, false, 2.0f, false, 0, db (sixDown), false, false, 2u},
        {"reserved readout", sixDown, 0.0f, false, 3.0f, false, 0, db (sixDown), false, false, std::nullopt},
        {"reset meters", sixDown, -12.0f, false, 0.0f, true, 0, std::nullopt, false, false, 0u},
        {"100 blocks without a frame", sixDown, -12.0f, false, 0.0f, false, 100, db (sixDown), true, false, 0u},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (c.monoInput);
        rig.set (P::threshold, c.threshold);
        rig.set (P::topBarReadout, c.readoutChoice);

        // Sixty frames: the bars have settled (250 ms release) and the 1.5 s markers are filling.
        rig.frames (gl, 60, c.peak);

        if (c.burstBlocks > 0)
            rig.frames (gl, 1, c.peak, c.burstBlocks);

        ASSERT_NE (rig.host->getSketch(), nullptr);
        auto& d = rig.display();
        auto& in = *d.inputOutput.inputMeter;
        auto& out = *d.inputOutput.outputMeter;

        if (c.resetAtEnd)
        {
            rig.set (P::resetMeters, 1.0f);
            rig.frames (gl, 1, 0.0f, 0);

            EXPECT_EQ (in.shownLevel, in.floor);
            EXPECT_EQ (out.shownLevel, out.floor);
            EXPECT_EQ (d.readout->texts().first, "\xe2\x80\x93");
            EXPECT_EQ (d.history->displayedValue, 0.0f);
            EXPECT_LE (d.history->points.size(), 2u);
            rig.close (gl);
            continue;
        }

        if (c.inputDb)
        {
            EXPECT_NEAR (in.shownLevel, *c.inputDb, 0.3f);
            EXPECT_NEAR (in.barFraction, normaliseParameter (P::outputGain, in.shownLevel), 1e-5f);
        }
        else
        {
            EXPECT_EQ (in.shownLevel, in.floor);
            EXPECT_EQ (in.barFraction, 0.0f);
        }

        EXPECT_EQ (in.clipGlow > 0.5f, c.glowing);
        // With the chain neutral the output bar stands with the input bar (the automatic gain
        // makes up for a reduction, so the pair says nothing about one).
        if (c.inputDb && !c.reducing)
        {
            EXPECT_NEAR (out.shownLevel, in.shownLevel, 0.5f);
        }
        EXPECT_EQ (d.history->displayedValue < -1.0f, c.reducing);
        EXPECT_EQ (d.readout->mode, c.mode);

        if (c.mode == 0u)
        {
            // Max GR: "0.00" without reduction, a negative number with it.
            const auto text = d.readout->texts().first;
            EXPECT_EQ (text.rfind ('-', 0) == 0, c.reducing) << text;
        }

        // The history's newest point is its displayed value at the left edge.
        ASSERT_GE (d.history->points.size(), 2u);
        EXPECT_EQ (d.history->points[0], 0.0f);
        EXPECT_EQ (d.history->points[1], d.history->displayedValue);

        // Pixels: inside the input bar, halfway up its drawn height, is covered; above the track's
        // top it is not. Silence draws no bar at all.
        const auto bar = in.barRect (in.barFraction);
        const float cx = 0.5f * (bar[0] + bar[2]);
        if (c.inputDb)
        {
            EXPECT_GT (alphaAt (in, cx, 0.5f * (bar[1] + bar[3])), 0);
        }
        else
        {
            EXPECT_EQ (alphaAt (in, cx, bar[3] - 1.0f), 0);
        }

        // The output-gain marker is always shown; its tip lies on the view.
        const auto tri = d.inputOutput.indicator->markerTriangle();
        EXPECT_GT (alphaAt (*d.inputOutput.indicator, 0.5f * (tri[0] + tri[2]), tri[3]), 0);

        rig.close (gl);
    }
}
} // namespace
