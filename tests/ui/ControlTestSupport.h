#pragma once

// A processor with the product's 22 parameters, its undo history on a hand-driven clock and a log
// of what the host is told, for tests of the parameter controls.

#include "framework/processor/parameters/KVXAudioParameter.h"
#include "framework/processor/parameters/KVXParameterManager.h"
#include "framework/processor/undo/KVXUndoManager.h"
#include "framework/ui/controls/KVXControl.h"
#include "product/parameters/QNT0007Parameters.h"
#include "product/parameters/QNTParameterConversions.h"
#include "tests/processor/StubAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane_ui_test
{
/** The 22 parameters at their defaults, nothing else. */
class ControlTestProcessor : public StubAudioProcessor
{
public:
    ControlTestProcessor()
    {
        for (unsigned i = 0; i < QNT0007Parameters::count; ++i)
            addParameter (new juce::KVXAudioParameter (i, QNT0007Parameters::descriptor (i).defaultValue));
    }

    juce::KVXAudioParameter& parameter (unsigned index)
    {
        return *static_cast<juce::KVXAudioParameter*> (getParameters()[static_cast<int> (index)]);
    }
};

/** What the host hears: "begin 1", "end 1" (gesture begin and end of a parameter index). */
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
    {
        entries.push_back ("begin " + std::to_string (i));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        entries.push_back ("end " + std::to_string (i));
    }

    std::vector<std::string> entries;
};

/** The processor, the undo history (its clock moves 600 ms per `tick`, so no two actions join),
    the parameter manager that records gestures as undo actions, and the host log. */
struct ControlRig
{
    ControlRig() : undo ([this] { return clockMs; }), manager (processor, undo) { processor.addListener (&host); }
    ~ControlRig() { processor.removeListener (&host); }

    /** Stands in for the editor's timer: a changed parameter's value is pushed into the control. */
    static void push (juce::KVXAudioParameter& parameter, juce::KVXControl& control)
    {
        float value = 0.0f, previous = 0.0f;

        if (parameter.consumeUIChange (value, previous))
            control.setNormalisedValue (value);
    }

    /** Sets a parameter's real value outside any gesture and pushes it. */
    void start (juce::KVXControl& control, float real)
    {
        auto& p = processor.parameter (control.getIndex());
        p.setValue (normaliseParameter (control.getIndex(), real));
        push (p, control);
        tick();
    }

    void tick() { clockMs += 600; }

    size_t undoSteps() const { return undo.getTransactions().size(); }

    int64_t clockMs = 1'000'000;
    ControlTestProcessor processor;
    juce::KVXUndoManager undo;
    juce::KVXParameterManager manager;
    HostLog host;
};

/** A key event for the control's key handler. */
inline juce::KVXKeyHandler::KeyEvent keyEvent (int code, int modifiers = 0, bool repeat = false,
                                               juce::Component* origin = nullptr)
{
    juce::KVXKeyHandler::KeyEvent event;
    event.key = juce::KeyPress (code, juce::ModifierKeys (modifiers), 0);
    event.eventTime = event.pressTime = 1000;
    event.repeat = repeat;
    event.originatingComponent = origin;
    return event;
}

/** A synthetic mouse event at a point with modifiers, click count, time and JUCE's drag flag. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> where, int modifiers, int clicks = 1,
                                    int64_t timeMs = 1000, bool dragged = false)
{
    using namespace juce;
    const auto time = Time (timeMs);
    return MouseEvent (Desktop::getInstance().getMainMouseSource(), where, ModifierKeys (modifiers),
                       MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation,
                       MouseInputSource::defaultRotation, MouseInputSource::defaultTiltX,
                       MouseInputSource::defaultTiltY, &component, &component, time, where, time, clicks, dragged);
}
} // namespace corvane_ui_test
