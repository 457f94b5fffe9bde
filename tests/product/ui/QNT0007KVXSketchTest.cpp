// The product display inside its sketch host, without a GL context: rebuilding by configuration
// and hub, the parameters the views follow, the readout's mode, Reset Meters, and the parameter
// requests of mouse events (taken or not) as undoable gestures.

#include "product/ui/QNT0007KVXSketch.h"

#include "framework/ui/controls/KVXBlankControl.h"
#include "framework/ui/sketch/KVXSketchPublic.h"
#include "product/layout/QNT0007EditorLayout.h"
#include "product/metering/QNT0007Meters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "ui/ControlTestSupport.h"
#include "ui/SketchTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace juce;
using corvane_sketch_test::ManualClock;
using corvane_sketch_test::mouseAt;

namespace
{
// These are the raw parameter indices pushed and inspected below. The readout tests expect the
// gesture log to name resetIndex, as "begin 19".
constexpr unsigned thresholdIndex = 1;
constexpr unsigned outputGainIndex = 7;
constexpr unsigned readoutIndex = 18;
constexpr unsigned resetIndex = 19;

// Running and host values are set equal. The rebuild cases pass 0 inputs, 0 outputs or a 0 rate to
// build a configuration under which the host keeps no display.
KVXAudioParamsForUI stereo (unsigned block = 512, double rate = 48000.0, unsigned inputs = 2, int outputs = 2)
{
    KVXAudioParamsForUI c;
    c.runningBlockSize = block;
    c.hostBlockSize = static_cast<int> (block);
    c.runningSampleRate = rate;
    c.hostSampleRate = rate;
    c.numInputChannels = inputs;
    c.numOutputChannels = outputs;
    c.inputLayout = 1;
    c.outputLayout = 1;
    return c;
}

class QNT0007KVXSketchTest : public ::testing::Test
{
protected:
    // Every test starts with a host whose factory builds the product display at full display size,
    // with each parameter's current value already pushed as both arguments.
    QNT0007KVXSketchTest()
    {
        for (unsigned i = 0; i < KVXSketchAbstract::numParameters; ++i)
            parameters[i] = &rig.processor.parameter (i);

        host = std::make_unique<KVXSketchPublic> (
            parameters, [] (KVXSketchAbstract::Size s, const KVXAudioParamsForUI& c, MeterMessaging* h)
            { return std::make_unique<QNT0007KVXSketch> (s, c, h); });
        host->setBounds (0, 0, KVXSketchPublic::displayWidth, KVXSketchPublic::displayHeight);

        // The editor pushes every parameter's value before the first frame.
        for (unsigned i = 0; i < KVXSketchAbstract::numParameters; ++i)
        {
            const float v = parameters[i]->getValue();
            host->pushParameterValue (i, v, v);
        }
    }

    // This is valid only while the host holds a display, so every test calls it only after
    // updateSketchConfig with a usable configuration.
    QNT0007KVXSketch& display() { return *dynamic_cast<QNT0007KVXSketch*> (host->getSketch()); }

    // Each call draws one frame and then moves the manual clock by a sixtieth of a second.
    // Time-based motion, such as the output-gain glide, therefore advances one 60 Hz frame per
    // call.
    void frame()
    {
        host->prepareFrame (nullptr, 1.0f);
        host->compositeFrame();
        ManualClock::advance (1.0 / 60.0);
    }

    /** The editor's timer: a parameter's new value reaches the host. */
    void push (unsigned index, float value) { host->pushParameterValue (index, value, value); }

    // Members are destroyed in reverse order, so host goes before the rig whose parameters it
    // points to, and the JUCE initialiser goes last.
    ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    corvane_ui_test::ControlRig rig;
    std::array<KVXAudioParameter*, KVXSketchAbstract::numParameters> parameters{};
    std::unique_ptr<KVXSketchPublic> host;
};

// Each case builds a fresh host with the first hub and stereo(), then applies its steps. It then
// checks whether a different display exists, which hubs are attached, and whether the first hub's
// history ring is still the one from the first build.
TEST_F (QNT0007KVXSketchTest, ConfigurationAndHubDecideWhenTheDisplayIsRebuilt)
{
    enum class Hub
    {
        same,
        other,
        none
    };

    struct Step
    {
        KVXAudioParamsForUI config;
        Hub hub;
        bool releaseFirst; // the GL context closed before the snapshot
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps; // after the first build with stereo() and the first hub
        bool rebuilt;            // another display than the first
        bool hasDisplay;
        bool firstHubAttached; // the first hub carries callbacks and is open to pushes
        bool otherHubAttached;
        bool sameHistoryRing; // the first hub's history ring is the one the first build made
    };

    // A new block size rebuilds and gives the first hub a new ring while keeping it attached.
    // Another hub, or none, rebuilds and detaches the first hub but leaves its ring. Zero inputs,
    // outputs or rate remove the display and detach the hub.
    const std::vector<Case> cases{
        {"same configuration and hub", {{stereo(), Hub::same, false}}, false, true, true, false, true},
        {"other block size", {{stereo (256), Hub::same, false}}, true, true, true, false, false},
        {"other hub", {{stereo(), Hub::other, false}}, true, true, false, true, true},
        {"no hub", {{stereo(), Hub::none, false}}, true, true, false, false, true},
        {"no input channels", {{stereo (512, 48000.0, 0), Hub::same, false}}, false, false, false, false, true},
        {"no output channels", {{stereo (512, 48000.0, 2, 0), Hub::same, false}}, false, false, false, false, true},
        {"no rate", {{stereo (512, 0.0), Hub::same, false}}, false, false, false, false, true},
        // The display that an unusable configuration removed comes back with the same usable one.
        {"removed, then the same again",
         {{stereo (512, 48000.0, 0), Hub::same, false}, {stereo(), Hub::same, false}},
         true,
         true,
         true,
         false,
         false},
        // After the GL context reopened, the same snapshot registers the meters again at once.
        {"context closed and reopened", {{stereo(), Hub::same, true}}, true, true, true, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host = std::make_unique<KVXSketchPublic> (
            parameters, [] (KVXSketchAbstract::Size s, const KVXAudioParamsForUI& cfg, MeterMessaging* h)
            { return std::make_unique<QNT0007KVXSketch> (s, cfg, h); });

        auto first = std::make_shared<MeterMessaging> (QNT0007Meters::count);
        auto other = std::make_shared<MeterMessaging> (QNT0007Meters::count);
        host->updateSketchConfig (first, stereo());
        ASSERT_NE (host->getSketch(), nullptr);
        // A mark on the first display tells it from a new one that may reuse its address.
        constexpr int mark = 99;
        host->getSketch()->hiddenLayoutIds.insert (mark);
        // Only the ring's address is kept, for comparison with the hub's ring after the steps; it
        // is never read through.
        const auto* ring = first->getStore (QNT0007Meters::grHistory, 0);

        for (const auto& step : c.steps)
        {
            if (step.releaseFirst)
                host->releaseResources();

            // For Hub::none this stays empty, so the host receives an empty weak pointer.
            std::weak_ptr<MeterMessaging> hub;
            if (step.hub == Hub::same)
                hub = first;
            else if (step.hub == Hub::other)
                hub = other;

            host->updateSketchConfig (hub, step.config);
        }

        EXPECT_EQ (host->getSketch() != nullptr, c.hasDisplay);
        if (c.hasDisplay)
        {
            EXPECT_EQ (host->getSketch()->hiddenLayoutIds.count (mark) == 0, c.rebuilt);
        }
        // A hub counts as attached only when it is both not detached and active.
        EXPECT_EQ (!first->isDetached() && first->isActive(), c.firstHubAttached);
        EXPECT_EQ (!other->isDetached() && other->isActive(), c.otherHubAttached);
        EXPECT_EQ (first->getStore (QNT0007Meters::grHistory, 0) == ring, c.sameHistoryRing);
    }
}

TEST_F (QNT0007KVXSketchTest, TheHistorysZeroLineAndItsLabelLieInsideTheHistoryPanel)
{
    // The history's rectangle reaches up behind the header that holds the readout; its 0 dB line,
    // and the "dB" label drawn above that line, belong inside the panel the artwork draws for it,
    // below the panel's 1-point outline.
    host->updateSketchConfig ({}, stereo());
    frame();
    ASSERT_NE (host->getSketch(), nullptr);
    const auto& bounds = QNT0007Meters::descriptor (QNT0007Meters::grHistory).bounds;
    const auto panel = QNT0007EditorLayout::meterDisplay();
    // levelToY gives the line's offset inside the history's rectangle, and adding bounds.y puts it
    // in the panel's coordinates. The checks keep the line and the label's top below the panel's
    // top plus its outline, and the line above the panel's bottom. They also keep the panel within
    // the history's width.
    const float zeroLine = bounds.y + display().history->levelToY (0.0f);

    EXPECT_GT (zeroLine, panel.y + 1.0f) << "the 0 dB line";
    EXPECT_GT (zeroLine - QNTGRHistory::zeroLabelRise, panel.y + 1.0f) << "the label's top";
    EXPECT_LT (zeroLine, panel.y + panel.height);
    EXPECT_GE (panel.x, bounds.x);
    EXPECT_LE (panel.x + panel.width, bounds.x + bounds.width);
}

TEST_F (QNT0007KVXSketchTest, ViewsFollowTheirParametersAndTheReadoutItsChoice)
{
    host->updateSketchConfig ({}, stereo());
    frame();

    // "tbr" steps are 1/11 apart; 3 to 11 are the reserved choices.
    struct Case
    {
        float threshold, outputGain; // real values pushed this frame
        float readoutChoice;
        std::optional<unsigned> mode;
    };

    // Readout choices 0 to 2 select modes 0 to 2, while 5 and 11 fall in the reserved range and
    // leave no mode. The cases run in order on one display, so each case starts from the previous
    // one's values.
    const Case cases[]{
        {-6.0f, 0.0f, 1.0f, 1u}, {-12.0f, -3.0f, 2.0f, 2u},          {-12.0f, -3.0f, 5.0f, std::nullopt},
        {-3.0f, 2.0f, 0.0f, 0u}, {-3.0f, 2.0f, 11.0f, std::nullopt},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.readoutChoice);
        push (thresholdIndex, normaliseParameter (thresholdIndex, c.threshold));
        push (outputGainIndex, normaliseParameter (outputGainIndex, c.outputGain));
        push (readoutIndex, normaliseParameter (readoutIndex, c.readoutChoice));

        // The threshold marker takes the target at once; the output-gain group the glide.
        frame();
        EXPECT_FLOAT_EQ (display().sidechain.indicator->parameterValue, c.threshold);
        EXPECT_EQ (display().readout->mode, c.mode);

        // Eight more frames, nine in all since the push, let the glide settle within 1e-4 of the
        // target.
        for (int i = 0; i < 8; ++i)
            frame();

        EXPECT_NEAR (display().inputOutput.outputGain, c.outputGain, 1e-4f);
    }
}

// One frame after the push, the output gain must lie strictly between 0 and the target 6, while
// the threshold marker already sits exactly at -20.
TEST_F (QNT0007KVXSketchTest, OutputGainGlidesWhileTheThresholdMarkerJumps)
{
    host->updateSketchConfig ({}, stereo());
    frame();
    frame();

    push (thresholdIndex, normaliseParameter (thresholdIndex, -20.0f));
    push (outputGainIndex, normaliseParameter (outputGainIndex, 6.0f));
    frame();

    EXPECT_FLOAT_EQ (display().sidechain.indicator->parameterValue, -20.0f);
    EXPECT_GT (display().inputOutput.outputGain, 0.0f);
    EXPECT_LT (display().inputOutput.outputGain, 6.0f);
}

// Thirty frames of meter items fill every view. Reset Meters is then pushed, and one frame later
// the readout, the history and all three meters must be empty.
TEST_F (QNT0007KVXSketchTest, ResetMetersEmptiesEveryViewInTheSameFrame)
{
    auto hub = std::make_shared<MeterMessaging> (QNT0007Meters::count);
    host->updateSketchConfig (hub, stereo (64));
    frame();

    QNTAudioBuffer<float> block (2);
    QNTAudioBuffer<double> blockD (2);
    block.setSize (64);
    blockD.setSize (64);
    // Constant nonzero samples lift the meters above their floor, which is asserted before the
    // reset.
    for (unsigned ch = 0; ch < 2; ++ch)
        for (unsigned i = 0; i < 64; ++i)
        {
            block.getWritePointer (ch)[i] = 0.5f;
            blockD.getWritePointer (ch)[i] = 0.25;
        }

    // Only the first three entries are given, so the rest are zero. The first, -3.256, is what the
    // readout shows as -3.26.
    const float topBar[12] = {-3.256f, -14.0f, 5.0f};

    for (int f = 0; f < 30; ++f)
    {
        hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 0, block, 64);
        hub->pushMeterItem (QNT0007Meters::inputOutputMeter, 1, blockD, 64);
        hub->pushMeterItem (QNT0007Meters::sidechainMeter, 0, blockD, 64);
        hub->pushMeterItem (QNT0007Meters::grHistory, 0, -6.0f);
        hub->pushMeterItem (QNT0007Meters::topBarDisplay, 0, topBar, 12);
        host->deliverMeters();
        frame();
    }

    // A normalised 0 on the readout parameter selects the mode whose first text shows the first
    // top-bar value, checked below.
    push (readoutIndex, 0.0f);
    frame();

    auto& d = display();
    ASSERT_EQ (d.readout->texts().first, "-3.26");
    ASSERT_GT (d.inputOutput.inputMeter->shownLevel, d.inputOutput.inputMeter->floor);
    ASSERT_FALSE (d.history->points.empty());

    // A single push of 1.0 on Reset Meters must take effect in the very next frame.
    push (resetIndex, 1.0f);
    frame();

    EXPECT_EQ (d.readout->texts().first, "\xe2\x80\x93");

    // The frame's own point is the only one left, at 0 dB.
    EXPECT_EQ (d.history->displayedValue, 0.0f);
    // At most one pair is left, and the loop checks that each odd-indexed entry, the level, is 0.
    ASSERT_LE (d.history->points.size(), 2u);
    for (size_t i = 1; i < d.history->points.size(); i += 2)
        EXPECT_EQ (d.history->points[i], 0.0f);
    for (const auto* meter : {d.inputOutput.inputMeter.get(), d.inputOutput.outputMeter.get(), d.sidechain.meter.get()})
        EXPECT_EQ (meter->shownLevel, meter->floor);
}

// Every press on the readout must open and close one gesture on Reset Meters, wherever the release
// lands and even if the pointer left the host first. The parameter must end back at 0. In MIDI
// learn mode the press makes no request.
TEST_F (QNT0007KVXSketchTest, ReadoutPressEndsItsRequestAndGestureWhereverTheReleaseLands)
{
    host->updateSketchConfig ({}, stereo());
    frame();

    // The readout's rectangle is {247, 0, 94, 24}; nothing lies at (600, 300).
    struct Event
    {
        int kind; // 2 press, 3 release, 5 drag, 1 exit
        float x, y;
    };

    struct Case
    {
        const char* name;
        bool midiLearn;
        std::vector<Event> events;
        std::vector<std::string> log;
    };

    const std::vector<Case> cases{
        {"release on the readout", false, {{2, 290, 12}, {3, 290, 12}}, {"begin 19", "end 19"}},
        {"drag out, release outside", false, {{2, 290, 12}, {5, 600, 300}, {3, 600, 300}}, {"begin 19", "end 19"}},
        {"release outside at once", false, {{2, 290, 12}, {3, 600, 300}}, {"begin 19", "end 19"}},
        {"leave the host, release outside",
         false,
         {{2, 290, 12}, {1, 800, 300}, {3, 800, 300}},
         {"begin 19", "end 19"}},
        {"MIDI learn", true, {{2, 290, 12}, {3, 600, 300}}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The log and the learn mode are reset in each case, so the expected log counts only that
        // case's events.
        rig.host.entries.clear();
        host->setMidiLearnMode (c.midiLearn);

        for (const auto& e : c.events)
        {
            // Press, drag and exit carry the left button, while the release carries no button.
            const auto event =
                mouseAt (*host, e.x, e.y, e.kind == 3 ? ModifierKeys() : ModifierKeys::leftButtonModifier);

            switch (e.kind)
            {
                case 1:
                    host->mouseExit (event);
                    break;
                case 2:
                    host->mouseDown (event);
                    break;
                case 3:
                    host->mouseUp (event);
                    break;
                default:
                    host->mouseDrag (event);
                    break;
            }
        }

        EXPECT_EQ (rig.host.entries, c.log);
        EXPECT_EQ (parameters[resetIndex]->getValue(), 0.0f);
    }
}

// A zero word gives fine (0) even at coarse granularity, while a plain click gives 1 or 2, so
// requestModifiers must set some bit even with no keys. Command forces fine, and shift swaps
// medium and coarse. Shift with alt restores them, and a held mouse button changes nothing.
TEST_F (QNT0007KVXSketchTest, RequestModifiersChooseTheStepModeByGranularity)
{
    struct Case
    {
        const char* name;
        bool useModifiers;
        ModifierKeys mods;
        int granularity; // 1 coarse
        int mode;
    };

    const auto shift = ModifierKeys::shiftModifier;
    const auto command = ModifierKeys::commandModifier;
    const auto alt = ModifierKeys::altModifier;
    const Case cases[]{
        {"no modifiers used", false, ModifierKeys (shift), 1, 0},
        {"plain click", true, ModifierKeys(), 0, 1},
        {"plain click, coarse", true, ModifierKeys(), 1, 2},
        {"command", true, ModifierKeys (command), 1, 0},
        {"shift, standard", true, ModifierKeys (shift), 0, 2},
        {"shift, coarse", true, ModifierKeys (shift), 1, 1},
        {"shift with the button held", true, ModifierKeys (shift | ModifierKeys::leftButtonModifier), 1, 1},
        {"shift and alt, standard", true, ModifierKeys (shift | alt), 0, 1},
        {"shift and alt, coarse", true, ModifierKeys (shift | alt), 1, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const uint64_t word = c.useModifiers ? KVXSketchPublic::requestModifiers (c.mods) : 0;
        EXPECT_EQ (KVXSketchPublic::stepModeForRequest (word, c.granularity), c.mode);
    }
}

// The cases run in order and their state persists. In the third case layout 2 is turned off, yet
// the readout stays dimmed because the second case turned layout 1 on. Metering 0 makes every view
// inactive, and 1 makes them active again.
TEST_F (QNT0007KVXSketchTest, ElementStatesAndMeteringReachTheViews)
{
    host->updateSketchConfig ({}, stereo());
    frame();
    auto& d = display();

    struct Case
    {
        unsigned layoutId, parameter;
        bool on;
        int metering;
        bool historyDimmed, readoutDimmed, active;
    };

    // Master Off (parameter 0) dims the history and the readout; metering off makes views inactive.
    const Case cases[]{
        {2, 0, true, 1, true, false, true},   {1, 0, true, 1, true, true, true},
        {2, 0, false, 1, false, true, true},  {1, 0, false, 0, false, false, false},
        {1, 0, false, 1, false, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.layoutId << " " << c.on << " " << c.metering);
        host->setElementState (c.layoutId, c.parameter, c.on);
        host->setUISetting (KVXSketchPublic::Setting::metering, c.metering);
        frame();
        EXPECT_EQ (d.history->dimmed, c.historyDimmed);
        EXPECT_EQ (d.readout->dimmed, c.readoutDimmed);
        for (const auto& view : d.getViews())
            EXPECT_EQ (view->active, c.active);
    }
}
} // namespace

namespace
{
// Up raises Threshold through its control and down lowers it. A view without a parameter, no
// focus, or a letter key is not taken and changes nothing.
TEST_F (QNT0007KVXSketchTest, ArrowKeysOnAFocusedViewReachItsParametersControl)
{
    host->updateSketchConfig ({}, stereo());
    frame();

    // Threshold gets a blank control in the control map, and initializeSketch runs again after the
    // map changes so the display picks it up.
    auto threshold = std::make_shared<KVXBlankControl> (parameters[thresholdIndex], thresholdIndex);
    host->controlMap[thresholdIndex] = threshold;
    host->initializeSketch();

    // The sidechain bar belongs to Threshold; the readout to no parameter.
    const auto& views = display().getViews();
    // This is a view's position in the display's list, which is what focusedElement holds. A view
    // missing from the list would give the list's size.
    const auto indexOf = [&] (const QNTSketch* view)
    {
        return static_cast<int> (
            std::find_if (views.begin(), views.end(), [view] (const auto& v) { return v.get() == view; }) -
            views.begin());
    };
    const int sidechainBar = indexOf (display().sidechain.meter.get());
    const int readoutView = indexOf (display().readout.get());

    struct Case
    {
        const char* name;
        int focused;
        int keyCode;
        bool taken;
        int direction; // of the threshold's change
    };

    const Case cases[]{
        {"up on the sidechain bar", sidechainBar, KeyPress::upKey, true, 1},
        {"down on the sidechain bar", sidechainBar, KeyPress::downKey, true, -1},
        {"up on the readout", readoutView, KeyPress::upKey, false, 0},
        {"nothing focused", -1, KeyPress::upKey, false, 0},
        {"a letter", sidechainBar, 'a', false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.host.entries.clear();
        // -1 means no view has focus.
        display().focusedElement.store (c.focused);

        // Mid-range, so that a step either way changes the value; the editor pushes it.
        const float before = normaliseParameter (thresholdIndex, -12.0f);
        parameters[thresholdIndex]->setValue (before);
        threshold->setNormalisedValue (before);

        // keyPressed reports whether the key was taken, and keyStateChanged(false) then acts as
        // the key's release.
        EXPECT_EQ (host->keyPressed (KeyPress (c.keyCode)), c.taken);
        host->keyStateChanged (false);

        const float after = parameters[thresholdIndex]->getValue();
        // The two comparisons subtract to 1 for a rise, -1 for a fall and 0 for no change.
        EXPECT_EQ ((after > before) - (after < before), c.direction);
        // The key's release closes the keyboard gesture the press opened.
        EXPECT_EQ (parameters[thresholdIndex]->getGestureCount (1), 0);
        // A taken key leaves two log entries, and any other key leaves none.
        EXPECT_EQ (rig.host.entries.size(), c.taken ? 2u : 0u);
    }
}
} // namespace
