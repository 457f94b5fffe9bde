// The product display inside the window: the processor renders a sine through the AU-style host
// between the window's own OpenGL frames, and the rows read the views and a few pixels of the
// window's frame; the meters resume after the context closes and opens again; keys of a sketch
// control reach its view; file drops reach the display once, with one file, and never throw; after
// moving meters, a hidden control, the pane, a zoom or a new context, the frames that redraw only
// what changed show what a frame redrawn whole shows.

#include "editor/EditorUITestSupport.h"
#include "framework/editor/window/KVXAudioProcessorEditor.h"
#include "framework/editor/menus/KVXEditorMenuDriver.h"
#include "framework/ui/controls/KVXSketchControl.h"
#include "framework/ui/sketch/KVXSketchClock.h"
#include "processor/AUStyleHost.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/layout/QNTControlTable.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/parameters/QNTParameterSteps.h"
#include "product/ui/QNT0007KVXSketch.h"

// Last: X11 comes with it.
#include "editor/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace juce;
using corvane_editor_test::pumpUntil;
using P = QNT0007Parameters;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 400;

/** A processor played by the AU-style host, with its window on the (virtual) display. */
struct WindowRig
{
    WindowRig()
    {
        audio = std::make_unique<AUStyleHost> (processor);
        EXPECT_TRUE (
            audio->negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        audio->prepare (rate, 512);
        editor = std::make_unique<KVXAudioProcessorEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~WindowRig()
    {
        editor.reset();
        audio.reset();
    }

    /** One block of a 1 kHz sine of a peak on both main inputs (sidechain silent). */
    void render (float peak)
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

    /** Runs work on the window's render thread with its context current; false when it never ran. */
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

    /** n frames of the window, two blocks of audio before each; then `after` on the same thread. */
    bool frames (int n, float peak, std::function<void()> after = {})
    {
        return onRenderThread (
            [this, n, peak, after]
            {
                for (int f = 0; f < n; ++f)
                {
                    render (peak);
                    render (peak);
                    editor->renderOpenGL();
                }

                if (after)
                    after();
            });
    }

    /** The window's first frame completed (the display is drawn from the next one on). */
    bool firstFrame()
    {
        const bool decided = pumpUntil ([this] { return editor->getGLState() != 0; }, 30000);
        EXPECT_TRUE (decided) << "no frame and no fallback";
        EXPECT_EQ (editor->getGLState(), 2) << "frames completed: " << editor->completedFrames.load();
        return editor->getGLState() == 2;
    }

    QNT0007KVXSketch* display() const { return dynamic_cast<QNT0007KVXSketch*> (editor->sketchHost->getSketch()); }

    KVXAudioProcessor processor;
    std::unique_ptr<AUStyleHost> audio;
    std::unique_ptr<KVXAudioProcessorEditor> editor;
    int64_t played = 0;
};

/** Whether the window's display exists, read under the host's mutex (the render thread replaces
    the display only while it holds it). Message thread. */
bool hasDisplay (KVXSketchPublic& host)
{
    const std::lock_guard<std::recursive_mutex> lock (host.getMutex());
    return host.getSketch() != nullptr;
}

/** RGBA of the window's frame at a point in window pixels (top-left origin). Render thread. */
std::array<int, 4> framePixel (int x, int y)
{
    using namespace juce::gl;
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    std::array<GLubyte, 4> p{};
    glReadPixels (x, viewport[3] - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2], p[3]};
}

/** Writes the window's whole frame as a PNG when CORVANE_METERS_PNG names a file, for people to
    look at. Render thread. */
void writeFrameWhenAsked()
{
    const char* out = std::getenv ("CORVANE_METERS_PNG");
    if (out == nullptr)
        return;

    using namespace juce::gl;
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    std::vector<GLubyte> rgba (static_cast<size_t> (w * h * 4));
    glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Image image (Image::ARGB, w, h, true);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto* p = &rgba[static_cast<size_t> (((h - 1 - y) * w + x) * 4)];
            image.setPixelAt (x, y, Colour (p[0], p[1], p[2], p[3]));
        }

    FileOutputStream stream{File (out)};
    stream.setPosition (0);
    stream.truncate();
    PNGImageFormat().writeImageToStream (image, stream);
}

/** The window pixel at the middle of the output bar as it would stand at `fraction`. */
Point<int> outputBarPoint (const QNTLevelMeter& out, float fraction, float scale)
{
    const auto bar = out.barRect (fraction);
    const auto& r = out.getBounds();
    // Low on the bar, where even a quiet signal draws.
    return {static_cast<int> ((r.x + 0.5f * (bar[0] + bar[2])) * scale),
            static_cast<int> ((r.y + bar[3] - 2.0f) * scale)};
}

class EditorMetersTest : public OnPrivateDisplay<corvane_editor_test::WindowTestSuite>
{
protected:
    void SetUp() override
    {
        KVXUserPrefs prefs;
        prefs.alwaysOpenAdvPane.set (KVXUserPrefs::AlwaysOpenAdvPane::closed);
        prefs.uiScale.set (100);
        prefs.darkMode.set (KVXUserPrefs::DarkMode::off);
        prefs.metering.set (KVXUserPrefs::Metering::enabled);
        prefs.gpuAcceleration.set (KVXUserPrefs::GPUAcceleration::enabled);
    }

    void TearDown() override { KVXAudioProcessorEditor::displayFactory() = nullptr; }
};
} // namespace

TEST_F (EditorMetersTest, TheWindowsMetersFollowTheAudio)
{
    struct Case
    {
        const char* name;
        float peak;      // of the input sine, linear
        float threshold; // dB
        bool metering;   // the Metering preference, switched through the window's menu
        bool barLit;     // the output bar's pixel changed from the silent window's
        bool reducing;   // the readout shows a negative maximum gain reduction
    };

    const float sixDown = std::pow (10.0f, -6.0f / 20.0f);
    const Case cases[]{
        {"silence", 0.0f, 0.0f, true, false, false},
        {"-6 dBFS sine", sixDown, 0.0f, true, true, false},
        {"-6 dBFS sine, threshold -12", sixDown, -12.0f, true, true, true},
        {"-6 dBFS sine, metering off", sixDown, 0.0f, false, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WindowRig rig;
        rig.processor.parameters[P::threshold]->setValueNotifyingHost (normaliseParameter (P::threshold, c.threshold));
        ASSERT_TRUE (rig.firstFrame());

        if (!c.metering)
            rig.editor->getMenuDriver().toggleMetering();

        const float scale =
            rig.editor->getUIScale() * static_cast<float> (rig.editor->openGLContext.getRenderingScale());
        Point<int> at;
        std::array<int, 4> before{}, after{};
        bool displayFound = false, outputActive = true;
        float shown = 0.0f, floor = 0.0f;
        std::string readout;

        // Two silent frames show the window with its bars at the floor.
        ASSERT_TRUE (rig.frames (2, 0.0f,
                                 [&]
                                 {
                                     if (auto* d = rig.display())
                                     {
                                         at = outputBarPoint (*d->inputOutput.outputMeter, 1.0f, scale);
                                         before = framePixel (at.x, at.y);
                                     }
                                 }));

        // One second of audio: the bars settle (250 ms release) and the readout holds its maximum.
        ASSERT_TRUE (rig.frames (60, c.peak,
                                 [&]
                                 {
                                     if (auto* d = rig.display())
                                     {
                                         displayFound = true;
                                         const auto& out = *d->inputOutput.outputMeter;
                                         shown = out.shownLevel;
                                         floor = out.floor;
                                         outputActive = out.active;
                                         readout = d->readout->texts().first;
                                         after = framePixel (at.x, at.y);
                                         if (c.barLit)
                                             writeFrameWhenAsked();
                                     }
                                 }));

        ASSERT_TRUE (displayFound);
        EXPECT_EQ (outputActive, c.metering);
        EXPECT_EQ (shown > floor, c.peak > 0.0f);
        EXPECT_EQ (after != before, c.barLit) << at.x << ", " << at.y;
        EXPECT_EQ (readout.rfind ('-', 0) == 0, c.reducing) << readout;
    }
}

TEST_F (EditorMetersTest, MetersResumeWhenTheContextClosesAndOpensAgain)
{
    struct Case
    {
        const char* name;
        int reopenings;
    };

    const Case cases[]{{"reopened once", 1}, {"reopened twice", 2}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WindowRig rig;
        ASSERT_TRUE (rig.firstFrame());
        ASSERT_TRUE (rig.frames (10, 0.0f));

        for (int i = 0; i < c.reopenings; ++i)
        {
            const int completed = rig.editor->completedFrames.load();
            rig.editor->openGLContext.detach();
            rig.editor->openGLContext.attachTo (*rig.editor);
            ASSERT_TRUE (pumpUntil ([&] { return rig.editor->completedFrames.load() > completed; }, 30000));
        }

        // The first frames after reopening build the display again and register its meters.
        bool attached = false;
        float shown = 0.0f, floor = 0.0f;
        ASSERT_TRUE (rig.frames (30, 0.5f,
                                 [&]
                                 {
                                     attached = rig.editor->sketchHost->isHubAttached();
                                     if (auto* d = rig.display())
                                     {
                                         shown = d->inputOutput.inputMeter->shownLevel;
                                         floor = d->inputOutput.inputMeter->floor;
                                     }
                                 }));

        EXPECT_TRUE (attached);
        EXPECT_NEAR (shown, 20.0f * std::log10 (0.5f), 0.3f);
        EXPECT_GT (shown, floor);
    }
}

namespace
{
/** A view over the input/output meter's place (parameter 7) that records the keys offered to it. */
struct KeyRecordingView : QNTSketch
{
    KeyRecordingView() : QNTSketch (QNT0007Meters::inputOutputMeter, 0) {}

    bool keyPressed (const KeyPress& key) override
    {
        pressed.push_back (key.getKeyCode());
        return true;
    }

    bool keyStateChanged (bool down) override
    {
        stateChanges.push_back (down);
        return true;
    }

    std::vector<int> pressed;
    std::vector<bool> stateChanges;
};

/** A view over the readout's place that shows a pointing hand while the mouse is over it. */
struct CursorView : QNTSketch
{
    CursorView() : QNTSketch (QNT0007Meters::topBarDisplay, 0) {}

    std::shared_ptr<const MouseCursor> getHoverTarget() const override
    {
        return std::make_shared<MouseCursor> (MouseCursor::PointingHandCursor);
    }
};

/** A display of a key-recording view and a cursor view that takes one file and asks for the
    changes it is given. */
struct TestDisplay : KVXSketchAbstract
{
    explicit TestDisplay (Size s) : KVXSketchAbstract (s)
    {
        view = std::make_shared<KeyRecordingView>();
        addView (view);
        addView (std::make_shared<CursorView>());
    }

    bool isInterestedInFileDrag (const StringArray&) override { return true; }

    void filesDropped (const StringArray& files, int x, int y, std::vector<QNTSketch::Request>& requests) override
    {
        drops.push_back ({files.size(), x, y});
        for (const auto& r : dropRequests)
            requests.push_back (r);
    }

    struct Drop
    {
        int files, x, y;
    };

    std::shared_ptr<KeyRecordingView> view;
    std::vector<Drop> drops;
    std::vector<QNTSketch::Request> dropRequests;
};

KVXSketchPublic::SketchFactory testDisplayFactory()
{
    return [] (KVXSketchAbstract::Size s, const KVXAudioParamsForUI&,
               MeterMessaging*) -> std::unique_ptr<KVXSketchAbstract> { return std::make_unique<TestDisplay> (s); };
}

/** The product's table with the output gain made a sketch control (this product builds none). */
QNTControlTable::Table withSketchControl()
{
    auto table = QNTControlTable::productTable();
    table[P::outputGain].descriptor.controlStyle = 12;
    return table;
}
} // namespace

TEST_F (EditorMetersTest, KeysOfASketchControlReachItsView)
{
    const auto table = withSketchControl();
    const QNTControlTable::ScopedReplacement replacement (table);
    KVXAudioProcessorEditor::displayFactory() = testDisplayFactory();
    WindowRig rig;
    ASSERT_TRUE (rig.firstFrame());
    ASSERT_TRUE (pumpUntil ([&] { return hasDisplay (*rig.editor->sketchHost); }, 30000));

    auto sketchControl = std::dynamic_pointer_cast<KVXSketchControl> (rig.editor->controls[P::outputGain]);
    ASSERT_NE (sketchControl, nullptr);
    ASSERT_EQ (rig.editor->sketchHost->sketchControls.size(), 1u);
    EXPECT_EQ (rig.editor->sketchHost->sketchControls[0], sketchControl);

    struct Case
    {
        const char* name;
        Component* from;
        bool taken;
    };

    const Case cases[]{
        {"the sketch control", sketchControl.get(), true},
        {"another control", rig.editor->controls[P::threshold].get(), false},
        {"no component", nullptr, false},
    };

    const std::lock_guard<std::recursive_mutex> lock (rig.editor->sketchHost->getMutex());
    auto& display = *dynamic_cast<TestDisplay*> (rig.editor->sketchHost->getSketch());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        display.view->pressed.clear();
        display.view->stateChanges.clear();
        auto& forwarder = rig.editor->sketchHost->keyForwarder;

        EXPECT_EQ (forwarder.keyPressed (KeyPress ('k'), c.from), c.taken);
        EXPECT_EQ (forwarder.keyStateChanged (true, c.from), c.taken);
        EXPECT_EQ (display.view->pressed, c.taken ? std::vector<int>{'k'} : std::vector<int>{});
        EXPECT_EQ (display.view->stateChanges, c.taken ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F (EditorMetersTest, AKeyThatReachesTheSketchControlGoesToItsView)
{
    const auto table = withSketchControl();
    const QNTControlTable::ScopedReplacement replacement (table);
    KVXAudioProcessorEditor::displayFactory() = testDisplayFactory();
    WindowRig rig;
    ASSERT_TRUE (rig.firstFrame());
    ASSERT_TRUE (pumpUntil ([&] { return hasDisplay (*rig.editor->sketchHost); }, 30000));

    // Through JUCE's own key dispatch: the window's peer hands the key to the focused control,
    // whose key listeners hear it first.
    auto& control = *rig.editor->controls[P::outputGain];
    rig.editor->toFront (true);
    control.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return control.hasKeyboardFocus (false); }));
    ASSERT_NE (rig.editor->getPeer(), nullptr);
    rig.editor->getPeer()->handleKeyPress (KeyPress ('q'));

    const std::lock_guard<std::recursive_mutex> lock (rig.editor->sketchHost->getMutex());
    auto& display = *dynamic_cast<TestDisplay*> (rig.editor->sketchHost->getSketch());
    EXPECT_EQ (display.view->pressed, std::vector<int>{'q'});
}

TEST_F (EditorMetersTest, FileDropsReachTheDisplayWithOneFileAndNeverThrow)
{
    struct Case
    {
        const char* name;
        bool withDisplay;
        StringArray files;
        std::vector<QNTSketch::Request> requests; // what the display asks for
        bool learning;                            // MIDI learn on
        bool interested;
        size_t drops;          // drops that reached the display
        float expectedRelease; // Release's normalised value afterwards, -1 unchanged
    };

    const float half = quantiseNormalisedValue (P::releaseTimeConstant, 0, 0.5f);
    const Case cases[]{
        {"no display yet", false, {"a.wav"}, {{P::releaseTimeConstant, 0.5f, 0}}, false, false, 0, -1.0f},
        {"no files", true, {}, {{P::releaseTimeConstant, 0.5f, 0}}, false, false, 0, -1.0f},
        {"one file", true, {"a.wav"}, {{P::releaseTimeConstant, 0.5f, 0}}, false, true, 1, half},
        {"two files", true, {"a.wav", "b.wav"}, {{P::releaseTimeConstant, 0.5f, 0}}, false, false, 0, -1.0f},
        {"a request past the last parameter",
         true,
         {"a.wav"},
         {{22, 0.5f, 0}, {P::releaseTimeConstant, 0.5f, 0}},
         false,
         true,
         1,
         half},
        {"a negative parameter", true, {"a.wav"}, {{-1, 0.5f, 0}}, false, true, 1, -1.0f},
        {"MIDI learn", true, {"a.wav"}, {{P::releaseTimeConstant, 0.5f, 0}}, true, true, 1, -1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessorEditor::displayFactory() = testDisplayFactory();
        KVXAudioProcessor processor;
        processor.parameters[P::releaseTimeConstant]->setValueNotifyingHost (0.0f);
        auto editor = std::make_unique<KVXAudioProcessorEditor> (processor);

        if (c.withDisplay)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
            ASSERT_TRUE (pumpUntil ([&] { return hasDisplay (*editor->sketchHost); }, 30000));
        }

        TestDisplay* display = nullptr;
        {
            const std::lock_guard<std::recursive_mutex> lock (editor->sketchHost->getMutex());
            display = dynamic_cast<TestDisplay*> (editor->sketchHost->getSketch());
            if (display != nullptr)
                display->dropRequests = c.requests;
        }

        editor->sketchHost->setMidiLearnMode (c.learning);
        const float before = processor.parameters[P::releaseTimeConstant]->getValue();
        EXPECT_EQ (editor->isInterestedInFileDrag (c.files), c.interested);
        EXPECT_NO_THROW (editor->filesDropped (c.files, 100, 50));

        const std::lock_guard<std::recursive_mutex> lock (editor->sketchHost->getMutex());
        EXPECT_EQ (display != nullptr ? display->drops.size() : 0u, c.drops);
        if (c.drops > 0)
        {
            EXPECT_EQ (display->drops[0].files, c.files.size());
            EXPECT_EQ (display->drops[0].x, 100);
            EXPECT_EQ (display->drops[0].y, 50);
        }

        const float expected = c.expectedRelease < 0.0f ? before : c.expectedRelease;
        EXPECT_FLOAT_EQ (processor.parameters[P::releaseTimeConstant]->getValue(), expected);
    }
}

TEST_F (EditorMetersTest, TheSoftwareWindowShowsTheMeters)
{
    if (const char* forced = std::getenv ("MESA_GL_VERSION_OVERRIDE");
        forced == nullptr || !String (forced).startsWith ("2"))
        GTEST_SKIP() << "runs with Mesa reporting OpenGL 2.1 (the EditorMetersSoftware test)";

    struct Case
    {
        const char* name;
        float peak;
        bool barLit;
    };

    const Case cases[]{{"silence", 0.0f, false}, {"-6 dBFS sine", 0.5f, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WindowRig rig;
        ASSERT_TRUE (
            pumpUntil ([&] { return rig.editor->getGLState() == 1 && !rig.editor->openGLContext.isAttached(); }));

        // Without a render thread every paint of the window is the display's frame.
        const auto paint = [&]
        { return rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, 1.0f); };
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                paint();
                return rig.display() != nullptr;
            }));

        const auto at = outputBarPoint (*rig.display()->inputOutput.outputMeter, 1.0f, rig.editor->getUIScale());
        const auto before = paint().getPixelAt (at.x, at.y);

        for (int frame = 0; frame < 60; ++frame)
        {
            rig.render (c.peak);
            rig.render (c.peak);
            paint();
        }

        const auto after = paint().getPixelAt (at.x, at.y);
        const auto& out = *rig.display()->inputOutput.outputMeter;
        EXPECT_EQ (out.shownLevel > out.floor, c.peak > 0.0f);
        EXPECT_EQ (after != before, c.barLit) << at.x << ", " << at.y;
    }
}

TEST_F (EditorMetersTest, ClicksOverTheMetersReachTheDisplay)
{
    struct Recorder : AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> values;
    };

    const auto& readout = QNT0007Meters::descriptor (QNT0007Meters::topBarDisplay).bounds;
    const auto& history = QNT0007Meters::descriptor (QNT0007Meters::grHistory).bounds;
    const auto& threshold = QNTControlTable::descriptor (P::threshold).bounds;

    struct Case
    {
        const char* name;
        Point<float> at; // editor points
        bool hostGetsIt; // the display's component is the one under the point
        bool resets;     // press and release ask Reset Meters for 1, then 0
    };

    const Case cases[]{
        {"the readout", {readout.x + readout.width - 10.0f, readout.y + readout.height * 0.5f}, true, true},
        {"the history", {history.x + history.width * 0.5f, history.y + history.height * 0.6f}, true, false},
        {"the threshold control",
         {threshold.x + threshold.width * 0.5f, threshold.y + threshold.height * 0.5f},
         false,
         false},
    };

    WindowRig rig;
    ASSERT_TRUE (rig.firstFrame());
    ASSERT_TRUE (rig.frames (3, 0.5f));
    auto& host = *rig.editor->sketchHost;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Recorder recorder;
        rig.processor.parameters[P::resetMeters]->addListener (&recorder);

        const auto scale = rig.editor->getUIScale();
        auto* hit = rig.editor->getComponentAt (c.at * scale);
        EXPECT_EQ (hit == &host, c.hostGetsIt);

        if (hit == &host)
        {
            const auto local = host.getLocalPoint (rig.editor.get(), c.at * scale);
            const auto now = juce::Time::getCurrentTime();
            const MouseEvent press (Desktop::getInstance().getMainMouseSource(), local,
                                    ModifierKeys::leftButtonModifier, MouseInputSource::defaultPressure,
                                    MouseInputSource::defaultOrientation, MouseInputSource::defaultRotation,
                                    MouseInputSource::defaultTiltX, MouseInputSource::defaultTiltY, &host, &host, now,
                                    local, now, 1, false);
            host.mouseEnter (press);
            host.mouseDown (press);
            host.mouseUp (press.withNewPosition (local));
            host.mouseExit (press);
        }

        rig.processor.parameters[P::resetMeters]->removeListener (&recorder);
        const std::vector<float> expected = c.resets ? std::vector<float>{1.0f, 0.0f} : std::vector<float>{};
        EXPECT_EQ (recorder.values, expected);
    }
}

TEST_F (EditorMetersTest, AViewsCursorShowsWhileTheMouseIsOverIt)
{
    KVXAudioProcessorEditor::displayFactory() = testDisplayFactory();
    const MouseCursor own (MouseCursor::CrosshairCursor);
    const auto& readout = QNT0007Meters::descriptor (QNT0007Meters::topBarDisplay).bounds;
    const Point<float> overView{readout.x + 5.0f, readout.y + 5.0f};
    const Point<float> offViews{20.0f, 300.0f};

    const auto moveTo = [] (KVXSketchPublic& host, Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        host.mouseMove (MouseEvent (Desktop::getInstance().getMainMouseSource(), p, ModifierKeys(),
                                    MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation,
                                    MouseInputSource::defaultRotation, MouseInputSource::defaultTiltX,
                                    MouseInputSource::defaultTiltY, &host, &host, now, p, now, 1, false));
    };

    {
        // A window never shown has no frame, so no display: the host keeps its own cursor.
        KVXAudioProcessor processor;
        KVXAudioProcessorEditor unshown (processor);
        unshown.sketchHost->setMouseCursor (own);
        moveTo (*unshown.sketchHost, overView);
        EXPECT_TRUE (unshown.sketchHost->getMouseCursor() == own);
    }

    WindowRig rig;
    auto& host = *rig.editor->sketchHost;
    host.setMouseCursor (own);
    ASSERT_TRUE (rig.firstFrame());
    ASSERT_TRUE (pumpUntil ([&] { return hasDisplay (host); }, 30000));

    struct Case
    {
        const char* name;
        Point<float> at;
        bool pointing; // otherwise the host's own cursor is back
    };

    const Case cases[]{
        {"over the view", overView, true},
        {"still over it", overView + Point<float> (3.0f, 2.0f), true},
        {"off every view", offViews, false},
        {"over it again", overView, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        moveTo (host, c.at);
        EXPECT_TRUE ((host.getMouseCursor() == MouseCursor (MouseCursor::PointingHandCursor)) == c.pointing);
        EXPECT_TRUE ((host.getMouseCursor() == own) == !c.pointing);
    }
}

namespace
{
/** The window's whole frame as it stands: its size and RGBA rows, bottom-up. Render thread. */
struct Frame
{
    int width = 0, height = 0;
    std::vector<GLubyte> rgba;

    bool operator== (const Frame&) const = default;
};

Frame readFrame()
{
    using namespace juce::gl;
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    Frame frame{viewport[2], viewport[3], {}};
    frame.rgba.resize (static_cast<size_t> (frame.width * frame.height * 4));
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    return frame;
}

/** How many pixels two frames of one size differ in. */
int differingPixels (const Frame& a, const Frame& b)
{
    int count = 0;

    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2] ||
            a.rgba[i + 3] != b.rgba[i + 3])
            ++count;

    return count;
}
} // namespace

TEST_F (EditorMetersTest, FramesThatRedrawOnlyWhatChangedShowWhatAWholeFrameShows)
{
    struct Case
    {
        const char* name;
        std::function<bool (WindowRig&)> change; // false: the change could not be made
    };

    const Case cases[]{
        {"meters moved", [] (WindowRig& rig) { return rig.frames (20, 0.7f); }},
        {"meters fell back", [] (WindowRig& rig) { return rig.frames (20, 0.0f); }},
        {"a control hidden",
         [] (WindowRig& rig)
         {
             rig.editor->controls[P::threshold]->setVisible (false);
             return true;
         }},
        {"the control shown again",
         [] (WindowRig& rig)
         {
             rig.editor->controls[P::threshold]->setVisible (true);
             return true;
         }},
        {"the pane opened",
         [] (WindowRig& rig)
         {
             rig.editor->setAdvancedPaneOpen (true, false);
             return rig.editor->isAdvancedPaneOpen();
         }},
        {"the pane closed",
         [] (WindowRig& rig)
         {
             rig.editor->setAdvancedPaneOpen (false, false);
             return !rig.editor->isAdvancedPaneOpen();
         }},
        {"zoomed to 150 %",
         [] (WindowRig& rig)
         {
             rig.editor->setWindowSizePercent (150.0f);
             return rig.editor->getUIScale() == 1.5f;
         }},
        {"zoomed back to 100 %",
         [] (WindowRig& rig)
         {
             rig.editor->setWindowSizePercent (100.0f);
             return rig.editor->getUIScale() == 1.0f;
         }},
        {"the context reopened",
         [] (WindowRig& rig)
         {
             const int completed = rig.editor->completedFrames.load();
             rig.editor->openGLContext.detach();
             rig.editor->openGLContext.attachTo (*rig.editor);
             return pumpUntil ([&] { return rig.editor->completedFrames.load() > completed; }, 30000);
         }},
    };

    // The display's clock stands still, so that the history does not scroll and the window comes
    // to rest once the audio stops.
    KVXSketchClock::setSource ([] { return 1000.0; });

    // The display draws in the mode the preference chose when the window opened.
    for (const auto gpu : {KVXUserPrefs::GPUAcceleration::reduced, KVXUserPrefs::GPUAcceleration::enabled})
    {
        SCOPED_TRACE (gpu == KVXUserPrefs::GPUAcceleration::enabled ? "display drawn through GL"
                                                                    : "display drawn in raster");
        KVXUserPrefs().gpuAcceleration.set (gpu);
        WindowRig rig;
        ASSERT_TRUE (rig.firstFrame());
        // The test ticks the window itself, one tick before each frame, so that nothing changes
        // between the last of those frames and the one redrawn whole.
        rig.editor->stopTimer();

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            ASSERT_TRUE (c.change (rig));

            // Ticks and frames until ten frames in a row look alike: whatever a frame failed to
            // redraw would stay so.
            Frame partial;
            int alike = 0;

            for (int i = 0; i < 600 && alike < 10; ++i)
            {
                rig.editor->timerCallback();
                Frame next;
                ASSERT_TRUE (rig.onRenderThread (
                    [&]
                    {
                        rig.editor->renderOpenGL();
                        next = readFrame();
                    }));
                alike = next == partial ? alike + 1 : 0;
                partial = std::move (next);
            }

            ASSERT_GE (alike, 10) << "the window never came to rest";

            Frame whole;
            ASSERT_TRUE (rig.onRenderThread (
                [&]
                {
                    if (auto* compositor = rig.editor->getWindowCompositor())
                        compositor->redrawEverything();

                    rig.editor->renderOpenGL();
                    whole = readFrame();
                }));

            ASSERT_EQ (partial.width, whole.width);
            ASSERT_EQ (partial.height, whole.height);
            EXPECT_EQ (differingPixels (partial, whole), 0) << "exact: the same draws over the same pixels";
        }
    }

    KVXSketchClock::setSource (nullptr);
}
