#pragma once

#include "vector/QNTSIMD.h"

/** The AVX2 implementation with fused multiply-add (FMA3) of the vector interface:
    8 float lanes, 4 double lanes, 32-byte alignment. Stateless; every method may run on any thread.
    It runs the same kernels as QNTAVXFMA and gives the same bits; only the register moves differ.
    Its kernels are defined one group per source file (QNTAVX2FMA<Group>.cpp), each compiled with
    -mavx2 -mfma only.
*/
class QNTAVX2FMA final : public QNTSIMD
{
public:
#include "vector/QNTSIMDOverrides.inc"
};
