#pragma once

#include "vector/array/QNTArray.h"

/** An FIR response as the equaliser hands it from its designer to a convolver: up to `capacity`
    float taps, and whether it is the identity (a bare unit impulse, which a minimum-phase engine
    need not run at all). Filled on the thread that designs; read when a convolver loads it.
*/
class QNTImpulseResponse
{
public:
    /** Room for capacity taps; starts as the unit impulse at tap 0, marked identity. */
    explicit QNTImpulseResponse (unsigned capacity);

    /** All capacity taps zero except a 1 at position (< capacity); marked identity. */
    void setUnitImpulse (unsigned position) noexcept;

    /** Copies n ≤ capacity taps; the response is then n taps long and not the identity. */
    void setTaps (float const* source, unsigned n) noexcept;

    /** Taps in use. */
    unsigned getLength() const noexcept { return length; }

    /** Largest number of taps. */
    unsigned getCapacity() const noexcept { return capacity; }

    /** The taps, getLength() of them. */
    float const* getTaps() const noexcept { return taps.data(); }

    /** True for a unit impulse set by setUnitImpulse (or construction). */
    bool isIdentity() const noexcept { return identity; }

private:
    unsigned length;
    unsigned capacity;
    QNTArray<float> taps;
    bool identity = true;
};
