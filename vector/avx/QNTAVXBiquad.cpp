// Placeholder until the biquad cascade kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vBiquadProcess (double*, unsigned int, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vBiquadProcess (float*, unsigned int, float const*, float*, unsigned int) const { std::abort(); }
