#include "product/colour/QNT0007DSPColour.h"

#include "product/colour/QNT0007Tables.h"

#include <cstddef>
#include <immintrin.h>
#include <initializer_list>

// The baseline kernel with SSE4.1's lane extraction for the curves' indices.
namespace
{
#include "product/colour/QNT0007DSPColourKernel.inl"
} // namespace

void QNT0007DSPColour::runSSE41 (const Block& block) noexcept { runColourBlock (block); }
