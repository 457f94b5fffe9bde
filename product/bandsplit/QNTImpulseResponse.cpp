/*
 * Holds a float FIR response with a fixed capacity and a flag marking the bare unit impulse.
 */
#include "product/bandsplit/QNTImpulseResponse.h"

#include <algorithm>

QNTImpulseResponse::QNTImpulseResponse (unsigned maxTaps) : length (maxTaps), capacity (maxTaps), taps (maxTaps, true)
{
    setUnitImpulse (0);
}

void QNTImpulseResponse::setUnitImpulse (unsigned position) noexcept
{
    length = capacity;
    identity = true;

    if (capacity == 0)
        return;

    taps.clear();
    // A position past the end is clamped to the last tap.
    taps[std::min (position, capacity - 1)] = 1.0f;
}

void QNTImpulseResponse::setTaps (float const* source, unsigned n) noexcept
{
    length = std::min (n, capacity);
    identity = false;
    std::copy (source, source + length, taps.data());
}
