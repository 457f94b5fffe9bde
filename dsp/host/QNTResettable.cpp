/*
 * Ties a block's lifetime to its owner's resetter, and resets its lazily created children resetter
 * in reset.
 */
#include "dsp/host/QNTResettable.h"

QNTResettable::QNTResettable (const std::shared_ptr<QNTResetter>& resetter) : owner (resetter)
{
    if (resetter != nullptr)
        resetter->add (this);
}

QNTResettable::~QNTResettable()
{
    // A resetter destroyed before the block leaves nothing to remove.
    if (auto list = owner.lock())
        list->remove (this);
}

void QNTResettable::reset()
{
    if (children != nullptr)
        children->resetAll();
}

const std::shared_ptr<QNTResetter>& QNTResettable::getChildrenResetter()
{
    if (children == nullptr)
        children = std::make_shared<QNTResetter>();

    return children;
}
