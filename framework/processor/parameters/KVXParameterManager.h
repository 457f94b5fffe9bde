#pragma once

#include "dsp/handover/KVXSignals.h"
#include "framework/processor/undo/ChangeAction.h"
#include "framework/processor/presets/KVXPresetSelection.h"
#include "framework/processor/undo/KVXUndoManager.h"
#include "framework/processor/state/StateSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <string>

namespace juce
{
/** Turns parameter changes into undoable steps and keeps the A/B compare states.

    A change gesture of a parameter opens a pending change action holding the values before it;
    the end of the last open gesture records the action in the undo manager, joining the previous
    transaction when that was created less than half a second earlier. Preset loads and pasted
    settings record one action around the whole change through beginChangeAction and
    endChangeAction. A/B swaps set values without gestures and so record nothing.

    Gesture callbacks and the A/B and change-action calls run on the message thread; the
    parameter-changed callback and its signal run on whichever thread notified the change.
*/
class KVXParameterManager : public AudioProcessorListener, public KVXSignals::Trackable
{
public:
    /** Time after the creation of the last done transaction within which a gesture joins it, ms. */
    static constexpr int64_t joinIntervalMs = 500;

    /** Listens to the processor's parameters and records into the undo manager. Message thread. */
    KVXParameterManager (AudioProcessor& processor, KVXUndoManager& undoManager);

    /** Stops listening to the processor. Message thread. */
    ~KVXParameterManager() override;

    KVXParameterManager (const KVXParameterManager&) = delete;
    KVXParameterManager& operator= (const KVXParameterManager&) = delete;

    /** Emitted with (parameter index, new normalised value) for every notified change, on the
        notifying thread. */
    KVXSignals::Signal<void (int, float)> parameterChanged;

    /** Sets the preset list that snapshots read and restore. Message thread. */
    void setPresetController (std::weak_ptr<KVXPresetSelection> presets);

    /** Opens a change action for a preset load or a paste; uuid names the preset selected before.
        Starts a new undo transaction and drops an earlier pending action. Message thread. */
    void beginChangeAction (juce::String uuid);

    /** Closes the change action and records it; uuid names the preset selected now. Does nothing
        without an open change action. Message thread. */
    void endChangeAction (juce::String uuid);

    /** Flips the A/B slot and returns the new one (0 A, 1 B). With copy set, stores the current
        state under both keys; otherwise stores it under the slot being left and applies the state
        stored under the slot being entered, if any. Message thread. */
    int toggleAB (const String& uuid, bool copy);

    /** Stores the current state with the uuid under the key ("A" or "B"). Message thread. */
    void storeABState (const std::string& key, const String& uuid);

    /** The active A/B slot: 0 A, 1 B. */
    int getABSlot() const noexcept { return abSlot; }

    /** True while a change action waits for its end. */
    bool hasPendingAction() const noexcept { return pendingAction != nullptr; }

    /** Emits parameterChanged. Any thread. */
    void audioProcessorParameterChanged (AudioProcessor*, int parameterIndex, float newValue) override;

    /** Nothing to do. */
    void audioProcessorChanged (AudioProcessor*, const ChangeDetails&) override {}

    /** Opens or extends the pending change action with the parameter's value. Message thread. */
    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int parameterIndex) override;

    /** Fills in the parameter's value after the change; records the action when no gesture of it
        is open any more. Message thread. */
    void audioProcessorParameterChangeGestureEnd (AudioProcessor*, int parameterIndex) override;

private:
    bool isParameterIndex (int index) const noexcept;
    bool currentPresetModified() const;
    float currentValue (int index) const;
    void discardPending();

    AudioProcessor& processor;
    KVXUndoManager& undoManager;
    std::unique_ptr<ChangeAction> pendingAction;

    // Open gestures per parameter of the pending action. Counting them, rather than comparing the
    // numbers of before and after values, lets a gesture that begins again on the same parameter
    // close normally instead of leaving the action open for good.
    std::map<int, int> openGestures;

    // The pending action was opened by beginChangeAction; only endChangeAction closes it.
    bool pendingIsChangeAction = false;

    std::map<std::string, std::shared_ptr<StateSnapshot>> abStates;
    std::weak_ptr<KVXPresetSelection> presetController;
    int abSlot = 0;
};
} // namespace juce
