// The processor's side of the plug-in window: the editor factory it calls without knowing the
// editor's class, and the transport it posts to the window's timer and drawing-thread rings.

#include "processor/AUStyleHost.h"
#include "processor/AudioThreadProbe.h"
#include "processor/TemporaryHome.h"

#include "framework/processor/audio/KVXAudioProcessor.h"
#include "framework/processor/handover/KVXEditorBinding.h"
#include "framework/processor/audio/KVXHostTempo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using juce::AudioChannelSet;
using juce::KVXAudioProcessor;
using juce::KVXAudioProcessorEditor;
using juce::KVXEditorBinding;

namespace
{
/** A window that is nothing but a component, enough for the factory's seam. */
struct TestEditor : juce::AudioProcessorEditor
{
    // The factory cases check the returned window's type with dynamic_cast, so this class marks
    // editors that makeTestEditor built.
    explicit TestEditor (juce::AudioProcessor& p) : AudioProcessorEditor (p) { setSize (100, 100); }
};

// Records the processor the factory was handed, so each case can check both that the factory ran
// and for which processor; the fixture's destructor resets it to null.
KVXAudioProcessor* factoryCalledWith = nullptr;

// The succeeding factory returns an owning raw pointer, which the test takes into a unique_ptr
// straight from createEditorIfNeeded.
juce::AudioProcessorEditor* makeTestEditor (KVXAudioProcessor& p)
{
    factoryCalledWith = &p;
    return new TestEditor (p);
}

// Records the call before throwing, so the case can show the factory was reached even though no
// editor results and the exception stays inside the processor.
juce::AudioProcessorEditor* failToMakeEditor (KVXAudioProcessor& p)
{
    factoryCalledWith = &p;
    throw std::runtime_error ("no display");
}

/** What the receivers were handed, and by which editor pointer. */
struct Received
{
    std::vector<bool> playStates;
    std::vector<double> tempos;
    std::vector<KVXAudioProcessorEditor*> editors;
};

// The binding holds plain function pointers with no context, so the receivers write to this
// global; each transport case and the fixture's destructor reset it.
Received received;

// Each receiver also appends the editor pointer, so editors gets one entry per play state and
// tempo, in the order the rings ran them.
void receivePlayState (KVXAudioProcessorEditor* e, bool playing)
{
    received.playStates.push_back (playing);
    received.editors.push_back (e);
}

void receiveTempo (KVXAudioProcessorEditor* e, double bpm)
{
    received.tempos.push_back (bpm);
    received.editors.push_back (e);
}

// No factory, only receivers: processors under this binding report no editor, yet still post
// transport changes to the rings.
const KVXEditorBinding receivingBinding{nullptr, receiveTempo, receivePlayState};

/** A host transport whose every field the test sets. */
struct TestPlayHead : juce::AudioPlayHead
{
    // An empty Optional is a host with no position at all; otherwise only the fields this step set
    // are marked valid, so bpm and ppq can each be absent on their own.
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);

        if (bpm)
            info.setBpm (*bpm);

        if (ppq)
            info.setPpqPosition (*ppq);

        return info;
    }

    bool hasPosition = true;
    bool playing = false;
    std::optional<double> bpm;
    std::optional<double> ppq;
};

class EditorBindingTest : public ::testing::Test
{
protected:
    EditorBindingTest() { useTemporaryHome(); }

    // Clears the static binding and the globals, so one test's registration or captured values
    // never reach the next.
    ~EditorBindingTest() override
    {
        KVXAudioProcessor::setEditorBinding (nullptr);
        received = {};
        factoryCalledWith = nullptr;
    }

    // The factory builds real juce components, which need JUCE's GUI layer initialised for the
    // test's lifetime.
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F (EditorBindingTest, TheWindowComesFromTheRegisteredFactory)
{
    struct Case
    {
        const char* name;
        std::optional<KVXEditorBinding> binding; // none: nothing registered
        bool hasEditor;
        bool builds;
    };

    const Case cases[]{
        {"nothing registered", std::nullopt, false, false},
        {"a binding without a factory", KVXEditorBinding{nullptr, receiveTempo, receivePlayState}, false, false},
        {"a factory", KVXEditorBinding{makeTestEditor, nullptr, nullptr}, true, true},
        {"a factory that throws", KVXEditorBinding{failToMakeEditor, nullptr, nullptr}, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Registered before the processor is built; the pointer refers into the cases array, which
        // outlives the processor, and the binding is cleared again at the end of each iteration.
        KVXAudioProcessor::setEditorBinding (c.binding ? &*c.binding : nullptr);
        factoryCalledWith = nullptr;

        KVXAudioProcessor p;
        // hasEditor follows only whether a factory is registered: the throwing factory still
        // counts, since it fails only when called.
        EXPECT_EQ (p.hasEditor(), c.hasEditor);

        // As a host asks for the window: only through JUCE's own entry, and only when promised.
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        EXPECT_NO_THROW (editor.reset (p.createEditorIfNeeded()));
        EXPECT_EQ (editor != nullptr, c.builds);
        // Worked cases: no registration and a factory-less binding leave this null; both factory
        // cases record &p, the throwing one just before it throws.
        EXPECT_EQ (factoryCalledWith, c.hasEditor ? &p : nullptr);

        if (c.builds)
        {
            EXPECT_NE (dynamic_cast<TestEditor*> (editor.get()), nullptr);
            // JUCE's entry records the returned editor as active; destroying it below must clear
            // that again.
            EXPECT_EQ (p.getActiveEditor(), editor.get());
        }

        editor.reset();
        EXPECT_EQ (p.getActiveEditor(), nullptr);
        KVXAudioProcessor::setEditorBinding (nullptr);
    }
}

TEST_F (EditorBindingTest, TheTransportReachesAnOpenWindowOnly)
{
    struct Step
    {
        bool playing;
        std::optional<double> bpm;
        std::optional<double> ppq;
        bool hasPosition = true;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool timerOpen;  // the window's timer announced itself
        bool renderOpen; // the window drew its first frame
        std::vector<bool> playStates;
        std::vector<double> tempos;
    };

    // A NaN never equals itself, so the tempo checks below accept a NaN only when both sides are
    // NaN.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // These carry neither tempo nor position, so they drive only the play-state path.
    const Step play{true, std::nullopt, std::nullopt};
    const Step stop{false, std::nullopt, std::nullopt};

    // Play state posts only on a change from the previous block: in {play, play, stop, stop, play}
    // the posts are true, false, true, and a leading stop matches the starting not-playing state.
    // Tempo posts every block in which both bpm and position are valid, repeats included. The last
    // two cases show tempo travels on the timer ring and play state on the drawing ring.
    const std::vector<Case> cases{
        {"starting to play posts once", {stop, play, play, play}, true, true, {true}, {}},
        {"stopping posts too", {play, play, stop, stop, play}, true, true, {true, false, true}, {}},
        {"a play head without a position posts nothing", {{true, 120.0, 0.0, false}}, true, true, {}, {}},
        {"a tempo with a position in every block",
         {{false, 120.0, 0.0}, {false, 120.0, 1.0}, {false, 90.5, 2.0}},
         true,
         true,
         {},
         {120.0, 120.0, 90.5}},
        {"a tempo without a position posts none", {{false, 120.0, std::nullopt}}, true, true, {}, {}},
        {"a position without a tempo posts none", {{false, std::nullopt, 4.0}}, true, true, {}, {}},
        {"a NaN tempo still travels", {{false, nan, 0.0}}, true, true, {}, {nan}},
        {"closed rings take nothing", {{true, 120.0, 0.0}, {false, 120.0, 1.0}}, false, false, {}, {}},
        {"only the timer open", {{true, 100.0, 0.0}}, true, false, {}, {100.0}},
        {"only the drawing thread open", {{true, 100.0, 0.0}}, false, true, {true}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KVXAudioProcessor::setEditorBinding (&receivingBinding);
        received = {};

        KVXAudioProcessor p;
        AUStyleHost host (p);
        ASSERT_TRUE (host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
        host.prepare (48000.0, 256);
        TestPlayHead playHead;
        p.setPlayHead (&playHead);
        // Setting consumerActive directly opens or closes each gated ring as the window's timer
        // and first frame would; a closed ring refuses what the audio block posts.
        p.timerQueue.consumerActive = c.timerOpen;
        p.renderQueue.consumerActive = c.renderOpen;

        for (const auto& step : c.steps)
        {
            playHead.playing = step.playing;
            playHead.bpm = step.bpm;
            playHead.ppq = step.ppq;
            playHead.hasPosition = step.hasPosition;
            // One silent 256-sample block per step, matching the prepared block size; each render
            // reads the play head once.
            juce::AudioBuffer<float> buffer (4, 256);
            buffer.clear();
            host.render (buffer);
        }

        // Any non-null pointer stands for the window: the processor only passes it on.
        int stand_in = 0;
        auto* window = reinterpret_cast<KVXAudioProcessorEditor*> (&stand_in);
        // Draining only after every block runs all posted functions here, each ring in its push
        // order, handing each receiver the pointer passed to drain.
        p.renderQueue.drain (window);
        p.timerQueue.drain (window);

        EXPECT_EQ (received.playStates, c.playStates);
        ASSERT_EQ (received.tempos.size(), c.tempos.size());

        for (size_t i = 0; i < c.tempos.size(); ++i)
            EXPECT_TRUE (received.tempos[i] == c.tempos[i] ||
                         (std::isnan (received.tempos[i]) && std::isnan (c.tempos[i])))
                << i << ": " << received.tempos[i];

        // Every receiver call must receive exactly the pointer drain was given, whichever ring it
        // came from.
        for (auto* e : received.editors)
            EXPECT_EQ (e, window);

        // Detached before playHead goes out of scope at the end of the iteration.
        p.setPlayHead (nullptr);
    }
}

TEST_F (EditorBindingTest, PostedWorkWithoutReceiversDoesNothing)
{
    KVXAudioProcessor p;
    AUStyleHost host (p);
    ASSERT_TRUE (host.negotiate (AudioChannelSet::stereo(), AudioChannelSet::stereo(), AudioChannelSet::stereo()));
    host.prepare (48000.0, 256);
    TestPlayHead playHead;
    playHead.playing = true;
    playHead.bpm = 120.0;
    playHead.ppq = 0.0;
    p.setPlayHead (&playHead);
    p.timerQueue.consumerActive = true;
    p.renderQueue.consumerActive = true;

    juce::AudioBuffer<float> buffer (4, 256);
    buffer.clear();
    // The rings are open here and no binding is registered, so this block can post transport
    // changes whose receivers are looked up only when the functions run.
    host.render (buffer);

    // A binding registered only afterwards, without receivers: the functions find none and return.
    const KVXEditorBinding factoryOnly{makeTestEditor, nullptr, nullptr};
    KVXAudioProcessor::setEditorBinding (&factoryOnly);
    // Draining with nullptr is harmless because no receiver exists to be handed it.
    EXPECT_NO_THROW (p.renderQueue.drain (nullptr));
    EXPECT_NO_THROW (p.timerQueue.drain (nullptr));
    EXPECT_TRUE (received.playStates.empty());
    EXPECT_TRUE (received.tempos.empty());
    p.setPlayHead (nullptr);
}

TEST (KVXHostTempo, TheRecordFollowsTheHostTempoBetweenTicks)
{
    // Each step is a tempo received or the end of a timer tick.
    struct Step
    {
        bool tick;
        double bpm;
    };

    struct Expected
    {
        double tempo, previousTempo;
        bool changed, reset, rose, fell;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Expected expected;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // Worked trace for "down and up within one tick": 120 is taken as tempo and previous; the tick
    // clears the flags; 100 makes previous 120 and sets fell; 130 makes previous 100 and sets
    // rose, and both flags stay set until the next tick. With nothing received, tempo is 0 and
    // reset is true.
    const std::vector<Case> cases{
        {"nothing yet", {}, {0.0, 0.0, false, true, false, false}},
        {"the first tempo is taken as it is", {{false, 120.0}}, {120.0, 120.0, true, false, false, false}},
        {"a tick clears the change", {{false, 120.0}, {true, 0}}, {120.0, 120.0, false, false, false, false}},
        {"an equal tempo changes nothing",
         {{false, 120.0}, {true, 0}, {false, 120.0}},
         {120.0, 120.0, false, false, false, false}},
        {"rising", {{false, 120.0}, {true, 0}, {false, 140.0}}, {140.0, 120.0, true, false, true, false}},
        {"falling", {{false, 120.0}, {true, 0}, {false, 60.0}}, {60.0, 120.0, true, false, false, true}},
        {"down and up within one tick",
         {{false, 120.0}, {true, 0}, {false, 100.0}, {false, 130.0}},
         {130.0, 100.0, true, false, true, true}},
        {"the tick makes the tempo the previous one",
         {{false, 120.0}, {false, 90.0}, {true, 0}},
         {90.0, 90.0, false, false, false, false}},
        {"a NaN always differs",
         {{false, 120.0}, {true, 0}, {false, nan}, {true, 0}, {false, nan}},
         {nan, nan, true, false, false, false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::KVXHostTempo record;

        for (const auto& step : c.steps)
        {
            if (step.tick)
                record.endTick();
            else
                record.receive (step.bpm);
        }

        // NaN never equals itself, so two NaNs count as the same here.
        const auto same = [] (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); };
        EXPECT_TRUE (same (record.tempo, c.expected.tempo)) << record.tempo;
        EXPECT_TRUE (same (record.previousTempo, c.expected.previousTempo)) << record.previousTempo;
        EXPECT_EQ (record.tempoChanged, c.expected.changed);
        EXPECT_EQ (record.tempoReset, c.expected.reset);
        EXPECT_EQ (record.tempoRose, c.expected.rose);
        EXPECT_EQ (record.tempoFell, c.expected.fell);
    }
}

namespace
{
/** Allocations made by turning a callable into the rings' std::function and copying it into a
    slot, as the audio thread's post does. */
template <typename F> long allocationsOfPosting (F f)
{
    // Cleared so that only the allocations inside the scope below are counted.
    AudioThreadProbe::clear();
    {
        const AudioThreadProbe::Scope counting;
        // Building the ring's Function from f is where an oversized capture would move to the
        // heap; the copy mirrors the slot assignment a post makes, and the call runs it with a
        // null editor the lambdas ignore.
        const juce::KVXFunctionQueue<KVXAudioProcessorEditor>::Function function (f);
        auto copy = function;
        copy (nullptr);
    }
    return AudioThreadProbe::current().allocations;
}
} // namespace

TEST (KVXFunctionQueueInPlace, TheCompileTimeCheckAgreesWithTheLibrary)
{
    if (!AudioThreadProbe::available)
        GTEST_SKIP() << "allocation counting is not available under a sanitizer";

    using Queue = juce::KVXFunctionQueue<KVXAudioProcessorEditor>;
    const double bpm = 120.0, position = 4.0;
    const bool valid = true;

    const auto oneDouble = [bpm] (KVXAudioProcessorEditor*) { static_cast<void> (bpm); };
    const auto twoDoubles = [bpm, position] (KVXAudioProcessorEditor*) { static_cast<void> (bpm + position); };
    // What the transport carries in full: position, tempo and their valid flags, 24 bytes.
    const auto withFlags = [bpm, position, valid] (KVXAudioProcessorEditor*)
    { static_cast<void> (valid ? bpm : position); };
    const auto aString = [text = std::string (40, 'x')] (KVXAudioProcessorEditor*) { static_cast<void> (text.size()); };

    // storesInPlace predicts at compile time what the runtime counts below then measure in the
    // standard library's std::function: one and two doubles fit inline, the 24-byte capture and
    // the string capture do not.
    static_assert (Queue::storesInPlace<decltype (oneDouble)>);
    static_assert (Queue::storesInPlace<decltype (twoDoubles)>);
    static_assert (!Queue::storesInPlace<decltype (withFlags)>);
    static_assert (!Queue::storesInPlace<decltype (aString)>);
    static_assert (sizeof (withFlags) == 24);

    EXPECT_EQ (allocationsOfPosting (oneDouble), 0);
    EXPECT_EQ (allocationsOfPosting (twoDoubles), 0);
    EXPECT_GT (allocationsOfPosting (withFlags), 0);
    EXPECT_GT (allocationsOfPosting (aString), 0);
}
