#pragma once

#include "vector/QNTSIMD.h"

/** The SSE4.1 (128-bit) implementation of the vector interface:
    4 float lanes, 2 double lanes, 16-byte alignment. Stateless; every method may run on any thread.
    Its kernels are defined one group per source file (QNTSSE41<Group>.cpp), each compiled with this
    instruction set's flags only.
*/
class QNTSSE41 final : public QNTSIMD
{
public:
#include "vector/QNTSIMDOverrides.inc"
};
