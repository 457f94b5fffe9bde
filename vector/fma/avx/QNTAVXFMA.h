#pragma once

#include "vector/QNTSIMD.h"

/** The AVX implementation with fused multiply-add (FMA3, no AVX2) of the vector interface:
    8 float lanes, 4 double lanes, 32-byte alignment. Stateless; every method may run on any thread.
    It runs the same kernels as QNTAVX2FMA and gives the same bits; only the register moves differ.
    Its kernels are defined one group per source file (QNTAVXFMA<Group>.cpp), each compiled with
    -mavx -mfma only.
*/
class QNTAVXFMA final : public QNTSIMD
{
public:
#include "vector/QNTSIMDOverrides.inc"
};
