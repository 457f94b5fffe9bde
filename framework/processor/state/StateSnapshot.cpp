/*
 * Captures and restores the processor's normalised parameter values together with a preset uuid
 * and a modified flag. capture fills values from the processor and set edits single entries. apply
 * pushes every entry back, then passes the uuid or the flag to the preset selection if it still
 * exists.
 */
#include "framework/processor/state/StateSnapshot.h"

#include "product/parameters/QNT0007Parameters.h"

namespace juce
{
StateSnapshot::StateSnapshot (AudioProcessor& p, std::weak_ptr<KVXPresetSelection> presets)
    : processor (&p), presetSelection (std::move (presets))
{
}

void StateSnapshot::capture (const String& uuid)
{
    // A snapshot that is captured twice holds the later state only, never a mixture.
    values.clearQuick();

    const auto& parameters = processor->getParameters();
    // Only the first QNT0007Parameters::count parameters are captured, or fewer when the processor
    // has fewer.
    const auto count = jmin (parameters.size(), static_cast<int> (QNT0007Parameters::count));

    for (int i = 0; i < count; ++i)
        values.add ({i, parameters[i]->getValue()});

    presetUuid = uuid;

    const auto presets = presetSelection.lock();
    modified = presets != nullptr ? presets->isPresetModified() : true;
}

void StateSnapshot::apply() const
{
    const auto& parameters = processor->getParameters();

    for (const auto& entry : values)
    {
        // JUCE's Array::operator[] yields null for an index out of range, so such an entry is
        // skipped.
        if (auto* parameter = parameters[entry.index])
        {
            parameter->setValue (entry.value);
            // setValue does not notify listeners, so the change is sent to them separately.
            parameter->sendValueChangedMessageToListeners (entry.value);
        }
    }

    const auto presets = presetSelection.lock();

    if (presets == nullptr)
        return;

    if (presetUuid.isNotEmpty())
        presets->selectPresetByUuid (presetUuid, modified);
    else
        presets->restorePresetModified (modified);
}

void StateSnapshot::set (int index, float value)
{
    const auto position = find (index);

    if (position >= 0)
        values.getReference (position).value = value;
    else
        values.add ({index, value});
}

int StateSnapshot::find (int index) const noexcept
{
    for (int i = 0; i < values.size(); ++i)
        if (values.getReference (i).index == index)
            return i;

    return -1;
}
} // namespace juce
