#include "product/colour/QNT0007DSPColour.h"

#include "product/colour/QNT0007Tables.h"

#include <immintrin.h>
#include <cstddef>
#include <initializer_list>

// The baseline kernel in VEX encoding, whose three-operand forms save the register copies.
namespace
{
#include "product/colour/QNT0007DSPColourKernel.inl"
} // namespace

void QNT0007DSPColour::runAVX2 (const Block& block) noexcept { runColourBlock (block); }
