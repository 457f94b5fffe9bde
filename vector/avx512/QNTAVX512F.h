#pragma once

#include "vector/QNTSIMD.h"

/** The AVX-512 Foundation implementation of the vector interface (with AVX2 and FMA3): 16 float
    lanes, 8 double lanes, 64-byte alignment. Stateless; every method may run on any thread.
    The widened operations run on 512-bit vectors in this class's own kernels; the others call the
    methods of a QNTAVX2FMA made on the stack (it has no state), so they are that class's code and
    bits. Composition, not inheritance: the chooser tells the classes apart by their dynamic type.
    Its kernels are defined one group per source file (QNTAVX512F<Group>.cpp), each compiled with
    -mavx512f -mavx2 -mfma only, so the compiler refuses any AVX-512 extension beyond the Foundation,
    which the chooser does not check for.
*/
class QNTAVX512F final : public QNTSIMD
{
public:
#include "vector/QNTSIMDOverrides.inc"
};
