#pragma once

#include "vector/QNTSIMD.h"

/** The AVX-512 Foundation implementation of the vector interface (with AVX2 and FMA3): 16 float
    lanes, 8 double lanes, 64-byte alignment. Stateless; every method may run on any thread.
    Some kernels run on 512-bit vectors, the rest are the fused classes' 256-bit kernels with the
    same bits as QNTAVX2FMA. Its kernels are defined one group per source file
    (QNTAVX512F<Group>.cpp), each compiled with -mavx512f -mavx2 -mfma only, so the compiler refuses
    any AVX-512 extension beyond the Foundation, which the chooser does not check for.
*/
class QNTAVX512F final : public QNTSIMD
{
public:
#include "vector/QNTSIMDOverrides.inc"
};
