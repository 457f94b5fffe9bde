/*
 * Handles MIDI learn for one block at a time. beginBlock sets the mode and target, offer keeps a
 * candidate event, and bindCandidate writes it into the table. publish hands the table to the
 * message side, and take later reads it there.
 */
#include "framework/processor/midi/KVXMidiLearn.h"

#include "product/parameters/QNT0007Parameters.h"

namespace juce
{
void KVXMidiLearn::beginBlock (bool isLearning, int parameter) noexcept
{
    learning = isLearning;
    target = parameter;
    hasCandidate = false;
}

void KVXMidiLearn::offer (const KVXMidiMap::Event& event) noexcept
{
    // Later events overwrite earlier ones, so the block's last offered event becomes the
    // candidate.
    if (learning && target != -1)
    {
        candidate = event;
        hasCandidate = true;
    }
}

const KVXMidiMap::Event* KVXMidiLearn::bindCandidate (KVXMidiMap::Table& table) noexcept
{
    // Events of type other, the hqMode target and targets outside 0..parameterCount-1 bind
    // nothing.
    if (!hasCandidate || candidate.type == KVXMidiMap::other ||
        target == static_cast<int> (QNT0007Parameters::hqMode) || target < 0 ||
        target >= static_cast<int> (KVXMidiMap::parameterCount))
        return nullptr;

    return table.set (candidate.type, candidate.number, static_cast<unsigned> (target)) ? &candidate : nullptr;
}

bool KVXMidiLearn::publish (const KVXMidiMap::Table& table) noexcept
{
    learntTables.write (table);
    // True only for the first publish since the flag was last cleared, so a single taker gets
    // posted. takerRefused clears the flag so that the next publish tries again.
    return !takerQueued.exchange (true);
}

void KVXMidiLearn::takerRefused() noexcept { takerQueued = false; }

const KVXMidiMap::Table* KVXMidiLearn::take() noexcept
{
    // Cleared first: a table learnt while the taker runs posts a taker of its own.
    takerQueued = false;
    return learntTables.read();
}

KVXMidiMap::Map KVXMidiLearn::merged (const KVXMidiMap::Table& learnt, const KVXMidiMap::Map& stored)
{
    auto map = learnt.toMap();

    // A stored entry is kept only when its key has no slot in a table. Keys that do have a slot
    // come from the learnt table alone.
    for (const auto& [key, index] : stored)
        if (KVXMidiMap::Table::slotOf (key.first, key.second) < 0)
            map.emplace (key, index);

    return map;
}
} // namespace juce
