#pragma once

#include "QNTComplex.h"

/** The process-wide vector-math interface.

    One stateless implementation object (chosen by processor features when the library is loaded)
    serves every thread. Kernel arguments come as inputs, scalars, outputs, then an element count;
    an output may be the very same array as an input. Kernels never fail, throw, allocate or lock.
    The methods, their order and their front-end forwarders are listed once, in QNTSIMDMethods.def;
    the order is part of the binary interface shared by all implementations: append nothing in the
    middle.
*/
class QNTSIMD
{
public:
#define QNT_SIMD_METHOD(frontEnd, Result, name, parameters, arguments) virtual Result name parameters const = 0;
#include "QNTSIMDMethods.def"
#undef QNT_SIMD_METHOD

    virtual ~QNTSIMD() = default;
};
