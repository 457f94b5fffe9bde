#pragma once

#include "dsp/host/QNTResetter.h"

#include <memory>

/** Base of every block that a DSP instance clears in one call.

    Construction appends the block to the given resetter (a null resetter leaves it unregistered);
    destruction removes it again, unless the resetter is already gone. A composite block keeps its
    own children resetter, so its children are reached through its reset and not through the
    instance's list. Built and destroyed on the thread that builds the DSP instance.
*/
class QNTResettable
{
public:
    /** Registers with the resetter when there is one. */
    explicit QNTResettable (const std::shared_ptr<QNTResetter>& resetter);

    /** Unregisters from the resetter when it still exists. */
    virtual ~QNTResettable();

    QNTResettable (const QNTResettable&) = delete;
    QNTResettable& operator= (const QNTResettable&) = delete;

    /** Returns the block to its state right after construction. The default resets the children
        in the order they were built. Audio thread (or the owner of an unpublished instance).
    */
    virtual void reset();

protected:
    /** The children resetter, created on first use; composite blocks build their children from a
        configuration that carries it.
    */
    const std::shared_ptr<QNTResetter>& getChildrenResetter();

private:
    std::weak_ptr<QNTResetter> owner;
    std::shared_ptr<QNTResetter> children;
};
