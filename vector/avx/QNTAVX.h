#pragma once

#include "vector/QNTSIMD.h"

/** The AVX (256-bit, no AVX2, no FMA) implementation of the vector interface:
    8 float lanes, 4 double lanes, 32-byte alignment. Stateless; every method may run on any thread.
    Its kernels are defined one group per source file (QNTAVX<Group>.cpp), each compiled with this
    instruction set's flags only.
*/
class QNTAVX final : public QNTSIMD
{
public:
#include "vector/QNTSIMDOverrides.inc"
};
