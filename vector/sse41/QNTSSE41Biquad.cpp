// Placeholder until the biquad cascade kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vBiquadProcess (double*, unsigned int, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vBiquadProcess (float*, unsigned int, float const*, float*, unsigned int) const { std::abort(); }
