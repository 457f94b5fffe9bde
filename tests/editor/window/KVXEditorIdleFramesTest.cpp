// The window draws a frame only when something would change on screen: at rest it draws none over
// many timer ticks, in either drawing mode, while every change (a parameter the host moves, a
// meter value, an input that turns silent) still reaches the screen and the window then comes to
// rest again.

#include "editor/EditorUITestSupport.h"
#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "processor/AUStyleHost.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/ui/QNT0007KVXSketch.h"

// Last: X11 comes with it.
#include "editor/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace juce;
using corvane_editor_test::pumpUntil;
using P = QNT0007Parameters;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 400;

/** A processor played by the AU-style host, with its window on the (virtual) display. */
struct IdleRig
{
    IdleRig()
    {
        audio = std::make_unique<AUStyleHost> (processor);
        EXPECT_TRUE (
            audio->negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        audio->prepare (rate, 512);
        editor = std::make_unique<KVXAudioProcessorEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~IdleRig()
    {
        editor.reset();
        audio.reset();
    }

    /** Blocks of a 1 kHz sine of a peak (0: digital silence) on both main inputs, as a host's
        audio thread renders them between the window's frames. */
    void play (float peak, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
            buffer.clear();

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i,
                                      peak * static_cast<float> (std::sin (2.0 * MathConstants<double>::pi * 1000.0 *
                                                                           static_cast<double> (played + i) / rate)));

            played += blockSize;
            audio->render (buffer);
        }
    }

    int frames() const { return editor->completedFrames.load(); }

    /** Pumps the message loop for a span; the frames completed meanwhile. */
    int framesDuring (int milliseconds)
    {
        const int before = frames();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        pumpUntil ([end] { return std::chrono::steady_clock::now() >= end; }, milliseconds + 1000);
        return frames() - before;
    }

    /** Pumps until half a second (about 30 ticks) passes without a frame; false when the window
        is still drawing after the limit. Meters that ease out and the curve that scrolls to its
        rest take a few seconds. */
    bool comesToRest (int limitMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);

        while (std::chrono::steady_clock::now() < end)
            if (framesDuring (500) == 0)
                return true;

        return false;
    }

    /** Runs work on the render thread with the context current (this asks for a frame itself). */
    bool onRenderThread (std::function<void()> work)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        editor->openGLContext.executeOnGLThread (
            [work, done] (OpenGLContext&)
            {
                work();
                done->store (true);
            },
            false);
        return pumpUntil ([done] { return done->load(); }, 30000);
    }

    QNT0007KVXSketch* display() const { return dynamic_cast<QNT0007KVXSketch*> (editor->sketchHost->getSketch()); }

    KVXAudioProcessor processor;
    std::unique_ptr<AUStyleHost> audio;
    std::unique_ptr<KVXAudioProcessorEditor> editor;
    int64_t played = 0;
};

/** Each case runs in both drawing modes of the display, chosen when the window opens. */
class EditorIdleFramesTest : public OnPrivateDisplay<corvane_editor_test::WindowTestSuite>,
                             public ::testing::WithParamInterface<KVXUserPrefs::GPUAcceleration>
{
protected:
    void SetUp() override
    {
        KVXUserPrefs prefs;
        prefs.alwaysOpenAdvPane.set (KVXUserPrefs::AlwaysOpenAdvPane::closed);
        prefs.uiScale.set (100);
        prefs.metering.set (KVXUserPrefs::Metering::enabled);
        prefs.gpuAcceleration.set (GetParam());
    }
};

/** Opens a window that has drawn, been fed a few blocks of a loud sine and come to rest; false
    (with a failure) when it could not. */
bool openAtRest (IdleRig& rig)
{
    if (!pumpUntil ([&] { return rig.editor->getGLState() != 0; }, 30000) || rig.editor->getGLState() != 2)
    {
        ADD_FAILURE() << "no OpenGL frame (state " << rig.editor->getGLState() << ")";
        return false;
    }

    rig.play (0.5f, 24);
    EXPECT_TRUE (pumpUntil ([&] { return rig.display() != nullptr; }, 30000));
    const bool rested = rig.comesToRest();
    EXPECT_TRUE (rested) << "the window kept drawing, " << rig.frames() << " frames";
    return rested;
}
} // namespace

TEST_P (EditorIdleFramesTest, AWindowAtRestDrawsNoFramesOverManyTicks)
{
    IdleRig rig;

    if (!openAtRest (rig))
        return;

    const int requested = rig.editor->requestedFrames;
    // About 120 ticks of the 16 ms timer.
    EXPECT_EQ (rig.framesDuring (2000), 0);
    EXPECT_EQ (rig.editor->requestedFrames, requested);
}

TEST_P (EditorIdleFramesTest, EveryChangeReachesTheScreenAndTheWindowRestsAgain)
{
    struct Case
    {
        const char* name;
        std::function<void (IdleRig&)> change;
        // Read on the render thread after the change's frames: the change is on screen.
        std::function<bool (IdleRig&)> shown;
    };

    const Case cases[]{
        {"the host moves Output Gain",
         [] (IdleRig& rig) { rig.processor.parameters[P::outputGain]->setValueNotifyingHost (0.8f); },
         [] (IdleRig& rig)
         {
             return rig.editor->controls[P::outputGain]->getNormalisedValue() ==
                    rig.processor.parameters[P::outputGain]->getValue();
         }},
        {"a loud block reaches the input meter", [] (IdleRig& rig) { rig.play (1.0f, 2); },
         [] (IdleRig& rig)
         {
             const auto& meter = *rig.display()->inputOutput.inputMeter;
             return meter.targetLevel > meter.floor + 20.0f;
         }},
    };

    IdleRig rig;

    if (!openAtRest (rig))
        return;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int before = rig.frames();
        c.change (rig);
        EXPECT_TRUE (pumpUntil ([&] { return rig.frames() > before; }, 5000)) << "no frame for the change";

        bool shown = false;
        ASSERT_TRUE (rig.onRenderThread ([&] { shown = c.shown (rig); }));
        EXPECT_TRUE (shown);
        EXPECT_TRUE (rig.comesToRest());
    }
}

TEST_P (EditorIdleFramesTest, SilenceDeliveredToTheMetersChangesNothing)
{
    IdleRig rig;

    if (!openAtRest (rig))
        return;

    // Digital silence, as a host plays an empty track: once the meters have fallen to the floor,
    // each block's items are delivered and the window is at rest again after the frame that
    // took them.
    // Four seconds of it first: the loudness readout's windows then hold silence only.
    for (int second = 0; second < 4; ++second)
    {
        rig.play (0.0f, 120);
        rig.framesDuring (100);
    }

    ASSERT_TRUE (rig.comesToRest());

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        const int before = rig.frames();
        rig.play (0.0f, 2);
        EXPECT_TRUE (pumpUntil ([&] { return rig.frames() > before; }, 5000)) << "the items were not delivered";
        // On a loaded machine a frame may come between the two blocks: their items then take two.
        rig.framesDuring (100);
        // A meter that marked itself at every frame would keep the window drawing at every tick;
        // one frame more is allowed for the readout's once-a-second refresh.
        EXPECT_LE (rig.framesDuring (1000), 1) << "frames went on after silence";
    }
}

INSTANTIATE_TEST_SUITE_P (DrawingModes, EditorIdleFramesTest,
                          ::testing::Values (KVXUserPrefs::GPUAcceleration::enabled,
                                             KVXUserPrefs::GPUAcceleration::reduced),
                          [] (const auto& mode)
                          { return mode.param == KVXUserPrefs::GPUAcceleration::enabled ? "Enabled" : "Reduced"; });
