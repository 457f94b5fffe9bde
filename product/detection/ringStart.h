#pragma once

#include "dsp/delay/QNTCircularBuffer.h"

/** Where the block just written to the ring starts, counted from the ring's storage, so that a
    read of it and of what came before is one contiguous span.
*/
inline unsigned ringStart (const QNTCircularBuffer<double>& ring) noexcept
{
    // The block just written starts at the last write; seen from the read position it lies
    // in the ring's upper copy when it wrapped.
    const auto last = ring.getLastWrite();
    return last <= ring.getReadPosition() ? last + ring.getCapacity() : last;
}
