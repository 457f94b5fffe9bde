// Placeholder until the fill, clear and swap kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vClr (float*, unsigned int) const { std::abort(); }
void QNTSSE41::vClr (double*, unsigned int) const { std::abort(); }
void QNTSSE41::vFill (float*, float, unsigned int) const { std::abort(); }
void QNTSSE41::vFill (double*, double, unsigned int) const { std::abort(); }
void QNTSSE41::vSwap (float*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vSwap (double*, double*, unsigned int) const { std::abort(); }
