// The window's side of the parameters: values, availability, locks and the host tempo pushed
// into the controls, once for all at construction and then by the 16 ms timer.
#include "framework/editor/window/KVXAudioProcessorEditor.h"

#include "product/layout/QNTControlTable.h"
#include "product/parameters/QNTParameterConversions.h"
#include "product/parameters/mapAt.h"

#include <algorithm>
#include <set>

namespace juce
{
float KVXAudioProcessorEditor::quantisedValueForNormalised (unsigned parameterIndex, float normalised)
{
    if (parameterIndex >= QNTControlTable::count)
        return 0.0f;

    return quantiseParameterValue (parameterIndex, denormaliseParameter (parameterIndex, normalised));
}

void KVXAudioProcessorEditor::setControlValue (unsigned p, float normalised, float display)
{
    auto& control = controls.at (p);
    const bool changed = control != nullptr && control->setNormalisedValue (normalised);

    // The parameter's change record gives the tick's latest and an earlier value: the display
    // sees a rise and a fall within one tick.
    sketchHost->pushParameterValue (p, normalised, display);
    hudControl->setParameterValue (p, normalised);
    const auto& d = QNTControlTable::descriptor (p);
    const auto real = quantisedValueForNormalised (p, normalised);

    const auto controlOf = [this] (int32_t index) -> KVXControl*
    { return index >= 0 && size_t (index) < controls.size() ? controls[size_t (index)].get() : nullptr; };

    // Visibility rules: the value picks the lists at its position. A negative value picks none
    // (made unsigned it would lie past them all); the hide lists may end before the show lists.
    if (!d.hideLists.empty() && !d.showLists.empty() && real >= 0.0f && real < static_cast<float> (d.showLists.size()))
    {
        const auto v = static_cast<size_t> (real);

        if (v < d.hideLists.size())
            for (const auto index : d.hideLists[v])
                if (auto* target = controlOf (index))
                    target->setVisible (false);

        for (const auto index : d.showLists[v])
            if (auto* target = controlOf (index))
                target->setVisible (true);
    }

    // Disable rules: each dependent learns whether this value switches it off.
    if (!d.disableMap.empty())
    {
        const auto found = d.disableMap.find (real);

        for (const auto dependent : d.dependents)
        {
            auto& target = controls.at (static_cast<size_t> (dependent));
            if (target == nullptr)
                continue;

            const bool offByValue =
                found != d.disableMap.end() &&
                std::find (found->second.begin(), found->second.end(), dependent) != found->second.end();

            if (target->disabledBy[p].exchange (offByValue) != offByValue)
                target->updateEnabledState();
        }
    }

    // Controls that gather their masters follow every master's disabled state, which the rules
    // above may just have changed for any of them. A dependent outside the table throws
    // "array::at"; one whose dependency map lacks the master throws "map::at:  key not found".
    for (unsigned i = 0; i < QNTControlTable::count; ++i)
    {
        for (const auto m : QNTControlTable::descriptor (i).dependents)
        {
            if (QNTControlTable::descriptor (static_cast<unsigned> (m)).collectsMasters != 1)
                continue;

            auto* master = controls.at (i).get();
            auto* dependent = controls.at (static_cast<size_t> (m)).get();

            if (master == nullptr || dependent == nullptr)
                continue;

            const bool enabled = !master->isControlDisabled();

            if (mapAt (dependent->dependencies, i).exchange (enabled) != enabled)
                dependent->updateEnabledState();
        }
    }

    // Element rules: a value marks drawings of the display inactive (Master On/Off off dims the
    // gain-reduction history and the readout).
    if (!d.sketchDisableMap.empty())
        for (const auto element : d.sketchDependents)
            sketchHost->setElementState (static_cast<unsigned> (element), p, d.disablesDrawing (real, element));

    presetController->updateModifiedFlag (p, normalised);

    // The values the window opens with are no change the user needs pointing at.
    if (!advancedPaneOpen && changed && inAdvancedPane (p) && isTimerRunning())
        taskButtons->getButton (advancedControlsTask).getPainter().animations[1].start();
}

void KVXAudioProcessorEditor::hudValueChanged (int parameterIndex, float value)
{
    const auto& parameters = processor.getParameters();

    if (parameterIndex < 0 || parameterIndex >= parameters.size())
        return;

    // A HUD click is one step, not a drag: it opens no gesture.
    auto* parameter = parameters[parameterIndex];
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}

void KVXAudioProcessorEditor::applyParameterLockStates (const std::array<bool, QNT0007ParameterSpecs::count>& locks)
{
    std::array<bool, QNT0007ParameterSpecs::count> shown{};

    for (unsigned i = 0; i < locks.size(); ++i)
    {
        if (controls[i] == nullptr)
            continue;

        controls[i]->setLocked (locks[i]);
        shown[i] = controls[i]->getPainter().mover.writerData.locked;
    }

    if (shown != locks)
        processor.pluginState.setParameterLockStates (shown);
}

void KVXAudioProcessorEditor::reloadMidiMap() { midiMap = processor.pluginState.getMidiMap(); }

void KVXAudioProcessorEditor::pushValuesToControls()
{
    processor.timerQueue.consumerActive.store (true);
    processor.timerQueue.drain (this);

    bool configurationChanged = false;

    if (const auto* record = processor.readAudioParamsForTimer())
    {
        // The processor publishes to both threads at once: a new record here is one for the frame.
        if (record != lastTimerRecord)
        {
            lastTimerRecord = record;
            frameWanted = true;
        }

        const auto& r = *record;
        const auto& c = configuration;
        const bool differs = !hasConfiguration || r.runningBlockSize != c.runningBlockSize ||
                             r.hostBlockSize != c.hostBlockSize || r.runningSampleRate != c.runningSampleRate ||
                             r.hostSampleRate != c.hostSampleRate || r.numInputChannels != c.numInputChannels ||
                             r.numOutputChannels != c.numOutputChannels || r.latency != c.latency ||
                             r.inputLayout != c.inputLayout || r.outputLayout != c.outputLayout;

        if (differs)
        {
            configuration = r;
            hasConfiguration = true;
            configurationChanged = true;
        }
    }

    if (configurationChanged || !hasConfiguration)
        availabilityPass();

    bool linksChanged = false;

    for (unsigned i = 0; i < KVXAudioProcessor::numParameters; ++i)
    {
        float normalised = 0.0f, display = 0.0f;

        if (processor.parameters[i]->consumeUIChange (normalised, display))
        {
            setControlValue (i, normalised, display);
            linksChanged = linksChanged || !QNTControlTable::descriptor (i).linkMap.empty();
        }
    }

    if (tempo.tempoChanged)
        for (const auto& control : controls)
            if (control != nullptr && control->tempoSyncable)
            {
                control->hostTempo = tempo.tempo;
                control->tempoKnown = true;
            }

    tempo.endTick();

    if (linksChanged)
        availabilityPass();
}

void KVXAudioProcessorEditor::availabilityPass()
{
    std::set<unsigned> hidden;

    for (const auto& control : controls)
    {
        if (control == nullptr)
            continue;

        const auto i = control->getIndex();
        auto& parameter = control->getParameter();
        const bool usable = parameter.available.load();

        if (usable != control->isAvailable())
        {
            control->refreshParameterState();
            control->setEnabled (usable);

            if (control->disabledBy[i].exchange (!usable) != !usable)
                control->updateEnabledState();
        }

        // Again as asked for: the forced flag may have changed, and a value's visibility rules
        // may have hidden the control.
        control->setVisible (control->isVisibleRequested());

        if (parameter.forced.load())
            hidden.insert (i);
    }

    if (hidden != hiddenParameters)
    {
        hiddenParameters = hidden;

        for (auto* layout : {mainLayout.get(), advancedLayout.get()})
            layout->setData ({effectiveLanguage(), effectiveTheme(), hiddenParameters});

        needsFullRedraw.store (true);
        repaint();
    }
}
} // namespace juce
