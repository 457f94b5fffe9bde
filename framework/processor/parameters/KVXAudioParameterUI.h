#pragma once

#include <atomic>

namespace juce
{
/** What the editor reads of a parameter: a lock-free change flag with the current and previous
    value, polled by the editor's timer. */
class KVXAudioParameterUI
{
public:
    /** Nothing to release here. */
    virtual ~KVXAudioParameterUI() = default;

    /** When the value changed since the last call: writes the previous and the current normalised
        value and returns true; otherwise writes nothing and returns false. Editor timer. */
    virtual bool consumeUIChange (float& value, float& previous) = 0;

    /** The current normalised value. Any thread. */
    virtual float getValueForUI() const = 0;

protected:
    /** Raised by every value set, exchanged back to false by consumeUIChange. */
    std::atomic<bool> uiChangeFlag{false};
};
} // namespace juce
