/*
 * Compiles the shared colour kernel in baseline form and stores each transfer curve as its entries
 * followed by every entry's step to the next.
 */
#include "product/colour/QNT0007DSPColour.h"

#include "product/colour/QNT0007Tables.h"

#include <emmintrin.h>
#include <cstddef>
#include <initializer_list>

namespace
{
#include "product/colour/QNT0007DSPColourKernel.inl"
} // namespace

void QNT0007DSPColour::run (const Block& block) noexcept { runColourBlock (block); }

void QNT0007DSPColour::layOutCurve (const double* entries, unsigned numEntries, double* curve) noexcept
{
    for (unsigned i = 0; i < numEntries; ++i)
    {
        curve[i] = entries[i];
        // The last entry's step is 0, so this never reads past the end of entries.
        curve[numEntries + i] = (i + 1 < numEntries ? entries[i + 1] : entries[i]) - entries[i];
    }
}
