#pragma once

#include "dsp/handover/KVXTripleBuffer.h"
#include "framework/processor/midi/KVXMidiMap.h"

#include <atomic>

namespace juce
{
/** MIDI learn as the audio block runs it: which message of a block is bound to the focused
    parameter, and how the learnt table reaches the message thread.

    Each block starts with the learn state read once for it (beginBlock), offers every message
    the map did not turn into a change (offer) and, after its last message, binds the last one
    offered (bindCandidate). The learnt table goes to the message thread through fixed storage
    (publish); the message thread takes the newest (take) and stores it (merged).

    beginBlock, offer, bindCandidate, publish and takerRefused: audio thread (or a preparation
    while no block runs), never allocating or waiting. take and merged: message thread.
*/
class KVXMidiLearn
{
public:
    /** Starts a block: learning on or off, and the parameter index to bind, -1 for none.
        Forgets an earlier block's candidate. */
    void beginBlock (bool learning, int target) noexcept;

    /** A message of the block that the map did not turn into a change (unbound, or its binding
        changed nothing). While learning with a target it becomes the candidate, replacing an
        earlier one: the last such message of a block is the one learnt. */
    void offer (const KVXMidiMap::Event& event) noexcept;

    /** Binds the candidate's key to the target in the table, replacing the key's earlier
        parameter. Returns the candidate when it was bound, for the caller to apply through the
        updated table so the control moves in the same block; null when there is no candidate,
        it is of the "other" kind, the target is "hq" (never learnt) or not a parameter, or the
        table has no slot for the key. */
    const KVXMidiMap::Event* bindCandidate (KVXMidiMap::Table& table) noexcept;

    /** Publishes a learnt table for the message thread. True when no taker waits for it yet:
        the caller then posts one, which calls take. */
    bool publish (const KVXMidiMap::Table& table) noexcept;

    /** The taker could not be posted: the next publication asks for one again. */
    void takerRefused() noexcept;

    /** The newest learnt table; null before the first publication. A table published while the
        taker runs asks for a taker of its own. Valid until the next take. */
    const KVXMidiMap::Table* take() noexcept;

    /** The map to store for a learnt table: its bindings, and the stored entries the table has no
        slot for as they were (only a state written elsewhere holds those, and no message can
        match them). Allocates. */
    static KVXMidiMap::Map merged (const KVXMidiMap::Table& learnt, const KVXMidiMap::Map& stored);

private:
    bool learning = false;
    int target = -1;
    bool hasCandidate = false;
    KVXMidiMap::Event candidate;

    // One taker waits in the message thread's queue at a time and takes the newest table, so a
    // burst of learnt tables never fills that queue.
    KVXTripleBuffer<KVXMidiMap::Table> learntTables;
    std::atomic<bool> takerQueued{false};
};
} // namespace juce
