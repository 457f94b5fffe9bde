/*
 * Listens to the processor's parameter callbacks and turns gestures into undo actions. A gesture
 * begin opens or extends a pending ChangeAction with the parameter's value before it, and each
 * gesture end writes the value after it. The end of the last open gesture either drops the action
 * when nothing changed or hands it to the undo manager. beginChangeAction and endChangeAction
 * bracket a whole change instead, and A/B states are kept as snapshots keyed "A" and "B".
 */
#include "framework/processor/parameters/KVXParameterManager.h"

#include "product/parameters/QNT0007Parameters.h"

#include <algorithm>

namespace juce
{
namespace
{
// Before and after hold the same values, whatever order their gestures ended in.
bool sameValues (const StateSnapshot& before, const StateSnapshot& after)
{
    // Equal sizes plus every before entry found equal in after means both hold the same parameters
    // and values.
    if (before.values.size() != after.values.size() || before.presetUuid != after.presetUuid)
        return false;

    for (const auto& entry : before.values)
    {
        const auto position = after.find (entry.index);

        if (position < 0 || !(after.values.getReference (position) == entry))
            return false;
    }

    return true;
}
} // namespace

KVXParameterManager::KVXParameterManager (AudioProcessor& p, KVXUndoManager& u) : processor (p), undoManager (u)
{
    processor.addListener (this);
}

KVXParameterManager::~KVXParameterManager() { processor.removeListener (this); }

void KVXParameterManager::setPresetController (std::weak_ptr<KVXPresetSelection> presets)
{
    presetController = std::move (presets);
}

void KVXParameterManager::beginChangeAction (juce::String uuid)
{
    // The flag is raised before any earlier pending action is dropped, so the bracketed change
    // starts a transaction of its own.
    undoManager.newTransaction = true;
    discardPending();
    pendingAction = std::make_unique<ChangeAction> (processor, presetController);
    pendingIsChangeAction = true;
    pendingAction->before.capture (uuid);
}

void KVXParameterManager::endChangeAction (juce::String uuid)
{
    if (pendingAction == nullptr)
        return;

    pendingAction->after.capture (uuid);
    // perform takes ownership and leaves pendingAction empty; discardPending then clears the
    // gesture counts and the change-action flag.
    undoManager.perform (std::move (pendingAction), false);
    discardPending();
}

int KVXParameterManager::toggleAB (const String& uuid, bool copy)
{
    const auto leftSlot = abSlot;
    abSlot = leftSlot == 0 ? 1 : 0;

    const std::string leaving = leftSlot == 0 ? "A" : "B";
    const std::string entering = leftSlot == 0 ? "B" : "A";

    // Copying makes both slots the current state and applies nothing; toggling from A with nothing
    // stored under B likewise keeps the current values.
    if (copy)
    {
        storeABState ("A", uuid);
        storeABState ("B", uuid);
        return abSlot;
    }

    storeABState (leaving, uuid);

    if (const auto stored = abStates.find (entering); stored != abStates.end())
        stored->second->apply();

    return abSlot;
}

void KVXParameterManager::storeABState (const std::string& key, const String& uuid)
{
    auto state = std::make_shared<StateSnapshot> (processor, presetController);
    state->capture (uuid);
    abStates[key] = std::move (state);
}

void KVXParameterManager::audioProcessorParameterChanged (AudioProcessor*, int parameterIndex, float newValue)
{
    // Indices outside the product's parameters, such as -1, are ignored.
    if (!isParameterIndex (parameterIndex))
        return;

    parameterChanged.emit (parameterIndex, newValue);
}

void KVXParameterManager::audioProcessorParameterChangeGestureBegin (AudioProcessor*, int parameterIndex)
{
    if (!isParameterIndex (parameterIndex))
        return;

    if (pendingAction == nullptr)
    {
        // A gesture with no pending action opens one that its own ends will close.
        pendingAction = std::make_unique<ChangeAction> (processor, presetController);
        pendingAction->before.modified = currentPresetModified();
        pendingIsChangeAction = false;
    }

    // One before value per parameter: a gesture that begins again keeps the first one.
    if (pendingAction->before.find (parameterIndex) < 0)
        pendingAction->before.values.add ({parameterIndex, currentValue (parameterIndex)});

    // Two begins on the same parameter need two ends before the action can close.
    ++openGestures[parameterIndex];
}

void KVXParameterManager::audioProcessorParameterChangeGestureEnd (AudioProcessor*, int parameterIndex)
{
    if (!isParameterIndex (parameterIndex) || pendingAction == nullptr)
        return;

    const auto open = openGestures.find (parameterIndex);

    // Ends without a matching begin are ignored.
    if (pendingAction->before.find (parameterIndex) < 0 || open == openGestures.end() || open->second < 1)
        return;

    // Each end overwrites the after value, so the last end's value is the one recorded.
    pendingAction->after.set (parameterIndex, currentValue (parameterIndex));

    if (--open->second == 0)
        openGestures.erase (open);

    // A change action stays open here; only endChangeAction records it.
    if (!openGestures.empty() || pendingIsChangeAction)
        return;

    // A click that moves nothing leaves before and after equal and records nothing.
    if (sameValues (pendingAction->before, pendingAction->after))
    {
        discardPending();
        return;
    }

    pendingAction->after.modified = currentPresetModified();

    // A gesture action without a preset uuid forces a new transaction only once joinIntervalMs has
    // passed since the last done one was created; ending 300 ms after it leaves newTransaction as
    // it was, so it can join.
    if (pendingAction->before.presetUuid.isEmpty() &&
        undoManager.now() - undoManager.getLastDoneCreationTime() >= joinIntervalMs)
        undoManager.newTransaction = true;

    undoManager.perform (std::move (pendingAction), false);
    discardPending();
}

bool KVXParameterManager::isParameterIndex (int index) const noexcept
{
    return index >= 0 && index < static_cast<int> (QNT0007Parameters::count);
}

bool KVXParameterManager::currentPresetModified() const
{
    const auto presets = presetController.lock();
    // Without a preset list every state counts as modified.
    return presets != nullptr ? presets->isPresetModified() : true;
}

float KVXParameterManager::currentValue (int index) const
{
    // juce::Array's operator[] gives null past the end, which reads as 0.
    auto* parameter = processor.getParameters()[index];
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void KVXParameterManager::discardPending()
{
    pendingAction.reset();
    openGestures.clear();
    pendingIsChangeAction = false;
}
} // namespace juce
