/*
 * Keeps a non-owning list of blocks in registration order and resets them in that order.
 */
#include "dsp/host/QNTResetter.h"

#include "dsp/host/QNTResettable.h"

#include <algorithm>

void QNTResetter::add (QNTResettable* item) { items.push_back (item); }

void QNTResetter::remove (const QNTResettable* item)
{
    auto found = std::find (items.begin(), items.end(), item);

    // Removing a block that was never registered changes nothing.
    if (found != items.end())
        items.erase (found);
}

void QNTResetter::resetAll() noexcept
{
    for (auto* item : items)
        item->reset();
}
