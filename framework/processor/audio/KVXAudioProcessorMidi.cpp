// The processor's MIDI: the map applied to a block's messages, learning a binding, and the maps
// handed between the message thread and the audio thread.

#include "framework/processor/audio/KVXAudioProcessor.h"

#include "product/parameters/QNTParameterConversions.h"

#include <algorithm>

namespace juce
{
void KVXAudioProcessor::midiMapUpdated()
{
    // The table is made here and travels inside the function (allocated on this thread); the
    // audio thread only copies it into its own, so taking a new map never allocates there. The
    // function stays in its slot until this thread reuses the slot.
    const auto table = MidiTable::fromMap (pluginState.getMidiMap());
    audioQueue.push ([table] (KVXAudioProcessor* p) { p->midiMap = table; });
    midiMapChanged.emit();
}

void KVXAudioProcessor::readMidi (const MidiBuffer& midi, int numFrames)
{
    midiLearn.beginBlock (midiLearnActive.load(), midiLearnTarget.load());
    midiChanges.clear();

    for (const auto metadata : midi)
    {
        const auto event = KVXMidiMap::classify (metadata.data, metadata.numBytes, metadata.samplePosition, numFrames);

        if (!applyMidiMap (event, midiMap))
            midiLearn.offer (event);
    }

    if (const auto* learnt = midiLearn.bindCandidate (midiMap))
    {
        postLearntMap();
        applyMidiMap (*learnt, midiMap);
    }
}

bool KVXAudioProcessor::applyMidiMap (const MidiMapEvent& event, const MidiTable& map)
{
    const auto found = map.find (event.type, event.number);

    if (found < 0 || found >= static_cast<int> (numParameters))
        return false;

    const auto i = static_cast<unsigned> (found);
    auto* p = parameters[i];
    float v = 0.0f;

    if (event.type == KVXMidiMap::note && p->getNumSteps() == 2)
    {
        if (!event.isNoteOnOrOff)
            return false;

        v = event.isNoteOn ? 1.0f : 0.0f;
    }
    else if (event.type == KVXMidiMap::note && event.isNoteOnOrOff && !event.isNoteOn)
    {
        v = 0.0f;
    }
    else
    {
        v = quantiseParameterValue (i, denormaliseParameter (i, event.value));
    }

    if (!p->isValidValue (v))
        return false;

    // Kept in position order, and in arrival order within a position; a full list drops the change.
    if (midiChanges.size() < midiChangeCapacity)
    {
        const auto at = std::upper_bound (midiChanges.begin(), midiChanges.end(), event.position,
                                          [] (int position, const MidiChange& c) { return position < c.position; });
        midiChanges.insert (at, {event.position, normaliseParameter (i, v), i});
    }

    return true;
}

void KVXAudioProcessor::postLearntMap()
{
    // The map goes through fixed storage; the function carries only the processor, so posting
    // allocates nothing, and one function waits at a time: it takes the newest map when it runs.
    if (midiLearn.publish (midiMap))
        if (!asyncUpdates.post ([this] (LockFreeAsyncUpdateQueue*) { takeLearntMap(); }))
            midiLearn.takerRefused();
}

void KVXAudioProcessor::takeLearntMap()
{
    if (const auto* table = midiLearn.take())
    {
        pluginState.setMidiMap (KVXMidiLearn::merged (*table, pluginState.getMidiMap()));
        midiMapChanged.emit();
    }
}

void KVXAudioProcessor::postMidiChangeNotice()
{
    int count = 0;

    for (const auto& change : midiChanges)
    {
        parameters[change.index]->midiChanged = true;
        ++count;
    }

    if (count == 0)
        return;

    // One notice waits at a time; it delivers every flag set before it runs.
    if (!midiNoticeQueued.exchange (true))
        if (!asyncUpdates.post (
                [this] (LockFreeAsyncUpdateQueue*)
                {
                    midiNoticeQueued = false;

                    for (auto* p : parameters)
                        p->deliverMidiChange();
                }))
            midiNoticeQueued = false;
}
} // namespace juce
