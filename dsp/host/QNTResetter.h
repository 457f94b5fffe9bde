#pragma once

#include <vector>

class QNTResettable;

/** The registry through which one call resets every stateful block of a DSP instance.

    Blocks add themselves when they are built and remove themselves when they are destroyed; the
    registry never owns them. One is held (by std::shared_ptr) per DSP instance, plus one per
    composite block for its children. No lock: an instance and its blocks are used by one thread at
    a time (built and destroyed on the message or work thread, reset on the audio thread).
*/
class QNTResetter
{
public:
    /** Appends a block; a block registered twice is reset twice. */
    void add (QNTResettable* item);

    /** Removes the first entry pointing at the block; later entries keep their order. */
    void remove (const QNTResettable* item);

    /** Calls reset on every registered block in registration order. Audio thread; never allocates. */
    void resetAll() noexcept;

    /** Registered blocks, in registration order. */
    const std::vector<QNTResettable*>& getItems() const noexcept { return items; }

private:
    std::vector<QNTResettable*> items;
};
