// Placeholder until the mid/side matrix and crossfades kernels land: any call aborts.
#include "QNTAVX.h"

#include <cstdlib>

void QNTAVX::vCrossfade (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTAVX::vCrossfade (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTAVX::vMidSide (float const*, float const*, float*, float*, unsigned int, bool) const { std::abort(); }
void QNTAVX::vMidSide (double const*, double const*, double*, double*, unsigned int, bool) const { std::abort(); }
