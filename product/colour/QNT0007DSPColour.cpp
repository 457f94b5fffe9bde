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
