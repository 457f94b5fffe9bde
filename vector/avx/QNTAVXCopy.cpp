// Placeholder until the fill, clear and swap kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vClr (float*, unsigned int) const { std::abort(); }
void QNTAVX::vClr (double*, unsigned int) const { std::abort(); }
void QNTAVX::vFill (float*, float, unsigned int) const { std::abort(); }
void QNTAVX::vFill (double*, double, unsigned int) const { std::abort(); }
void QNTAVX::vSwap (float*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vSwap (double*, double*, unsigned int) const { std::abort(); }
