// Placeholder until the mid/side matrix and crossfades kernels land: any call aborts.
#include "QNTSSE41.h"

#include <cstdlib>

void QNTSSE41::vCrossfade (float const*, float const*, float const*, float*, unsigned int) const { std::abort(); }
void QNTSSE41::vCrossfade (double const*, double const*, double const*, double*, unsigned int) const { std::abort(); }
void QNTSSE41::vMidSide (float const*, float const*, float*, float*, unsigned int, bool) const { std::abort(); }
void QNTSSE41::vMidSide (double const*, double const*, double*, double*, unsigned int, bool) const { std::abort(); }
